-- Sample map script: the lost caravan quest of the bundled sample map.
-- Written for the game's Lua 4.0 engine.

QUEST_NAME = "Lost Caravan"
REWARD_GOLD = 2500
caravanFound = nil
visits = {}

function CountVisits(name)
  local count = visits[name]
  if count == nil then
    count = 0
  end
  count = count + 1
  visits[name] = count
  return count
end

-- Lua 4.0 closures see the enclosing locals through upvalues.
function MakeGreeter(greeting)
  local suffix = "!"
  return function(name)
    return %greeting .. ", " .. name .. %suffix
  end
end

Greet = MakeGreeter("Welcome")

function SumRewards(rewards)
  local total = 0
  local i = 1
  while i <= getn(rewards) do
    total = total + rewards[i]
    i = i + 1
  end
  return total
end

function OnCaravanFound(heroName)
  if caravanFound then
    return
  end
  caravanFound = 1
  CountVisits(heroName)
  print(Greet(heroName))
  print(QUEST_NAME .. ": reward " .. SumRewards({REWARD_GOLD, 500}))
end

function ListVisits()
  for name, count in visits do
    print(name .. " visited the camp " .. count .. " time(s)")
  end
end

OnCaravanFound("Ailin")
