#include "UFakeGame.h"
#include "UZipFixture.h"

#include <QDir>

QString MakeFakeGame(const QString& folder, const RFakeGame& game)
{
  const QString root = QDir(folder).absolutePath() + u'/';
  QDir().mkpath(root + "profiles");
  switch (game.Profile) {
  case gpAddon2:
    WriteAll(root + "profiles/autoexec_a2.cfg", "-- add-on 2\n");
    [[fallthrough]];
  case gpAddon1:
    WriteAll(root + "profiles/autoexec_a1.cfg", "-- add-on 1\n");
    [[fallthrough]];
  case gpBase:
    WriteAll(root + "profiles/autoexec.cfg", "-- base\n");
    break;
  case gpUnknown:
    break;
  }
  QDir().mkpath(root + "data");
  for (const auto& [path, data] : game.Data)
    WriteAll(root + "data/" + path, data);
  for (const auto& [path, data] : game.DataA1)
    WriteAll(root + "dataa1/" + path, data);
  return root;
}
