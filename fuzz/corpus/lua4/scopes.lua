function f()
 local a
 return function() return a, %b end
end
break