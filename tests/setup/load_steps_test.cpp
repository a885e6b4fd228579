/*
 * Tests how the damaged file is found in a database error: the path the error carries comes first,
 * otherwise the quoted text up to ".MDB" in the description.
 */
#include "core/db/db_error.h"
#include "core/setup/load_steps.h"

#include <gtest/gtest.h>

namespace formdesk {
namespace {

TEST(DamagedFile, IsThePathTheEngineNamesOrElseTheDescriptionUpToMdb)
{
    EXPECT_EQ(damagedFilePath(DbError(dberr::Damaged, "'/data/MDB files/Varnick.MDB' is damaged",
                                      "/data/MDB files/Varnick.MDB")),
              "/data/MDB files/Varnick.MDB");
    EXPECT_EQ(damagedFilePath(DbError(dberr::Damaged, "'/data/Varnick.MDB' is damaged")),
              "/data/Varnick.MDB");
    // The ending is matched with its case, so ".mdb" finds no path.
    EXPECT_EQ(damagedFilePath(DbError(dberr::Damaged, "'/data/varnick.mdb' is damaged")), "");
}

} // namespace
} // namespace formdesk
