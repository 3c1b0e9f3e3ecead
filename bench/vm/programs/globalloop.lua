-- The same loop on a global, as top-level code writes it: the unit is one iteration.
x = 0
for i = 1, @N@ do
    x = x + i * 2
end
print(x)
