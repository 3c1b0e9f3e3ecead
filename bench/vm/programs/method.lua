-- A method call that updates a field: the unit is one call.
local o = {n = 0}
function o:inc(d)
    self.n = self.n + d
end
for i = 1, @N@ do
    o:inc(1)
end
print(o.n)
