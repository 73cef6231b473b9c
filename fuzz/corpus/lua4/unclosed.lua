x = {1, a = 2}
if x then
