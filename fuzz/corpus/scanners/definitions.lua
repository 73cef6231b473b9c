function Foo(a, b) end
local function Foo() end
function a.b.c(x) end
Foo = function(x) end
t.Foo = function(x) end
function t:Foo(x) end
function Foo(...) end
call(function(x) end)
t[1] = function() end
function a.(x) end
function