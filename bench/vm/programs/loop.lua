-- A numeric for loop on a local: the unit is one iteration.
local x = 0
for i = 1, @N@ do
    x = x + i * 2
end
print(x)
