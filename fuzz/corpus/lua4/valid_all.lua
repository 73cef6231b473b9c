function t:m(a, ...)
  local x, y = {1, 2; n = 3}, [[a [[b]] c]]
  for i = 1, 10, 2 do if x then break elseif y then x = -y^2 .. "s\n" else end end
  for k, v in %t do while nil do end repeat until 1 end
  return function() return %x end
end
