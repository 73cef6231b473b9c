#!/usr/bin/env python3
"""Writes the inputs the kmse-tool whole-process figures in bench/README.md are taken on.

usage: make_tool_fixtures.py DIR [HUNSPELL_DIR]
"""
import os
import random
import sys
import zipfile

out = sys.argv[1]
dicts = sys.argv[2] if len(sys.argv) > 2 else "/usr/share/hunspell"
os.makedirs(out, exist_ok=True)
folder = "Maps/SingleMissions/M/"

# grep: 100,000 tiny entries, half scripts, half texts, one in ten holding the word searched for
with zipfile.ZipFile(os.path.join(out, "grep100k.krp"), "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr(folder + "map.xdb", "<x/>")
    for i in range(100000):
        body = "the hero %d goes" % i if i % 10 == 0 else "nothing %d" % i
        z.writestr(folder + "t/e%06d.%s" % (i, "txt" if i % 2 else "lua"), "line one %d\r\n%s\r\n" % (i, body))

# spell: 20,000 entries of 7 words (six of the dictionary, one unknown), and the same text whole
random.seed(1)
with open(os.path.join(dicts, "en_US.dic"), encoding="latin-1") as f:
    words = [w.split("/")[0] for w in f.read().split("\n")[1:] if w and w[0].islower()][:20000]
lines = [" ".join(random.choice(words) for _ in range(6)) + " wrongword" + "abcdefghij"[i % 10] + "xyz"[i % 3]
         for i in range(20000)]
with zipfile.ZipFile(os.path.join(out, "spell20k.krp"), "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr(folder + "map.xdb", "<x/>")
    for i, line in enumerate(lines):
        z.writestr(folder + "t/e%05d.txt" % i, line + "\r\n")
with zipfile.ZipFile(os.path.join(out, "spell1.krp"), "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr(folder + "all.txt", "\r\n".join(lines) + "\r\n")
with open(os.path.join(out, "spell20k.txt"), "w") as f:
    f.write("\r\n".join(lines) + "\r\n")

# outline: a 9 MB script of every function form, in the legacy code page
part = """-- Part %(i)s: the hero's route and the messages of the quest\r
function Quest%(i)s.OnEnter(heroName, x, y)\r
  local text = "Герой " .. heroName .. " входит в клетку " .. x .. "," .. y\r
  if x > 10 and y < 20 then ShowMessage(text) end -- tell the player\r
  return 'done'\r
end\r
Quest%(i)s.Check = function(a, b)\r
  --[[ The check runs every turn;\r
       it must stay cheap. ]]\r
  local t = {1, 2.5, 0x1F, 1e3, name = "q%(i)s", [a] = b}\r
  for k, v in pairs(t) do print(k, v) end\r
  return a == b or t.name ~= nil\r
end\r
do local function helper%(i)s(...)\r
  local s = [[long string with function inside\r
  that spans lines]]\r
  return s, call(function(z) return z * 2 end, 21)\r
end end\r
Quest%(i)s.Handlers = { onWin = function() Win(PLAYER_1) end }\r
AddGold(PLAYER_1, 100); OnEnterCell(12, 34, "Quest%(i)s.OnEnter")\r
"""
chunks, size, n = [], 0, 0
while size < 9 * 1024 * 1024:
    chunk = (part % {"i": n}).encode("cp1251")
    chunks.append(chunk)
    size += len(chunk)
    n += 20
with open(os.path.join(out, "big9.lua"), "wb") as f:
    f.write(b"".join(chunks))
