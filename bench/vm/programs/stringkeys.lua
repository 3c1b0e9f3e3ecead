-- String keys made by concatenation, stored and read back: the unit is one item.
local t = {}
for i = 1, @N@ do
    t["k" .. i] = i
end
local s = 0
for i = 1, @N@ do
    s = s + t["k" .. i]
end
print(s)
