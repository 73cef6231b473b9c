x = [[ unbalanced
function f() end
--[[ also
