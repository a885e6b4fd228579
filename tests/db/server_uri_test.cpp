#include "core/db/server_uri.h"

#include <gtest/gtest.h>

namespace formdesk {
namespace {

struct AddressCase {
    const char* dataPath;
    bool server;
};

class ServerAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ServerAddress, OnlyAPostgresqlUriNamesAServer)
{
    EXPECT_EQ(isServerAddress(QString::fromUtf8(GetParam().dataPath)), GetParam().server);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerAddress,
    ::testing::Values(AddressCase{"postgresql://desk@office-server/examiner_office", true},
                      AddressCase{"postgres://office-server/office", true},
                      AddressCase{"PostgreSQL:///?service=office", true},
                      AddressCase{"/home/examiner/office/", false},
                      AddressCase{"C:\\Varnick\\", false}, AddressCase{"postgresql:/office", false},
                      AddressCase{"mysql://office-server/office", false}, AddressCase{"", false}));

TEST(ServerFile, AFilePathOnAServerSplitsIntoTheUriAndTheFileAtTheLastHash)
{
    const QString uri =
        QStringLiteral("postgresql://desk@office-server/office?sslmode=verify-full");
    const auto file = serverFileOf(serverDataFolder(uri) + QStringLiteral("8060Sum.MDB"));
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->uri, uri);
    EXPECT_EQ(file->fileName, QStringLiteral("8060Sum.MDB"));
    EXPECT_FALSE(serverFileOf(QStringLiteral("/office/Varnick.MDB")).has_value());
}

TEST(ServerFile, EachOfficeFileHasASchemaOfItsOwn)
{
    QStringList schemas;
    for (const QString& file : serverOfficeFiles())
        schemas << serverSchemaFor(file);
    EXPECT_EQ(schemas, (QStringList{"varnick", "solbray", "8060sum", "setuptac"}));
    EXPECT_EQ(serverSchemaFor(QStringLiteral("varnick.mdb")), QStringLiteral("varnick"));
}

struct PasswordCase {
    const char* uri;
    bool hasPassword;
};

class UriPassword : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(UriPassword, APasswordBeforeTheAtOrAsAParameterIsFound)
{
    EXPECT_EQ(uriHasPassword(QString::fromUtf8(GetParam().uri)), GetParam().hasPassword)
        << GetParam().uri;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UriPassword,
    ::testing::Values(
        PasswordCase{"postgresql://desk:secret@office-server/office", true},
        PasswordCase{"postgresql://desk:@office-server/office", true},
        PasswordCase{"postgresql://desk@office-server/office?password=secret", true},
        PasswordCase{"postgresql://office-server/office?sslmode=require&PASSWORD=x", true},
        PasswordCase{"postgresql://desk@office-server:5433/office", false},
        PasswordCase{"postgresql://office-server:5433/office", false},
        PasswordCase{"postgresql://[::1]:5433/office", false},
        PasswordCase{"postgresql:///?service=office", false},
        PasswordCase{"postgresql://desk@host/office?passfile=/home/d/.pgpass", false}));

TEST(ServerName, MessagesNameTheServerWithoutItsParametersOrTheService)
{
    EXPECT_EQ(
        serverNameOf(QStringLiteral("postgresql://desk@office-server/office?sslmode=require")),
        QStringLiteral("postgresql://desk@office-server/office"));
    EXPECT_EQ(serverNameOf(QStringLiteral("postgresql:///?service=office")),
              QStringLiteral("the service office"));
}

} // namespace
} // namespace formdesk
