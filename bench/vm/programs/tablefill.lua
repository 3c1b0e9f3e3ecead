-- Fill a table by number keys, then sum it: the unit is one item.
local t = {}
for i = 1, @N@ do
    t[i] = i
end
local s = 0
for i = 1, @N@ do
    s = s + t[i]
end
print(s)
