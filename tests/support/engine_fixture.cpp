/*
 * EngineDatabases makes each named database either as a SQLite file in its temporary folder or as
 * a schema on its own test server database. otherDesk gives a second connection to the same data
 * through one of two private OtherDesk kinds. For the server engine, the constructor creates the
 * database and runs the bookkeeping statements once, before any add.
 */
#include "support/engine_fixture.h"

#include "core/db/server/server_schema.h"
#include "core/db/server_uri.h"
#include "support/sqlite_fixture.h"
#include "support/test_server.h"

#include <sstream>

namespace formdesk::test {

namespace {

class FileDesk final : public OtherDesk {
public:
    explicit FileDesk(const QString& path) : connection_(path) {}
    void execute(const QString& sql) override { connection_.execute(sql); }
    QStringList column(const QString& sql) override { return connection_.column(sql); }

private:
    OtherConnection connection_;
};

// The administrator's connection of the test database, its statements run
// in the file's schema.
class ServerDesk final : public OtherDesk {
public:
    ServerDesk(const TestServerDatabase& server, QString schema)
        : server_(server), schema_(std::move(schema))
    {
    }
    // The search_path prefix makes unqualified table names resolve in the file's schema, and the
    // schema name is quoted.
    void execute(const QString& sql) override { server_.execute(inSchema() + sql); }
    QStringList column(const QString& sql) override { return server_.column(inSchema() + sql); }

private:
    QString inSchema() const { return QStringLiteral("SET search_path TO \"%1\"; ").arg(schema_); }

    // A reference only: a ServerDesk must not outlive the EngineDatabases that owns the server.
    const TestServerDatabase& server_;
    QString schema_;
};

} // namespace

void PrintTo(Engine engine, std::ostream* out)
{
    *out << (engine == Engine::File ? "File" : "Server");
}

std::string engineName(const ::testing::TestParamInfo<Engine>& info)
{
    std::ostringstream name;
    PrintTo(info.param, &name);
    return name.str();
}

EngineDatabases::EngineDatabases(Engine engine) : engine_(engine)
{
    // For the File engine server_ stays null, and only the File branches below touch folder_.
    if (engine_ != Engine::Server)
        return;
    server_ = std::make_unique<TestServerDatabase>();
    for (const QString& statement : serverBookkeepingStatements())
        server_->execute(statement);
}

EngineDatabases::~EngineDatabases() = default;

QString EngineDatabases::add(const QString& fileName, const QString& sql)
{
    if (engine_ == Engine::File) {
        createDatabase(folder_.filePath(fileName), sql);
        return folder_.filePath(fileName);
    }
    // The SQLite-dialect SQL becomes server statements in the file's schema, and the path returned
    // is the one missing gives for that name.
    for (const QString& statement : serverTablesFor(sql, serverSchemaFor(fileName)))
        server_->execute(statement);
    return missing(fileName);
}

QString EngineDatabases::missing(const QString& fileName) const
{
    if (engine_ == Engine::File)
        return folder_.filePath(fileName);
    return serverDataFolder(server_->uri()) + fileName;
}

std::unique_ptr<OtherDesk> EngineDatabases::otherDesk(const QString& fileName) const
{
    if (engine_ == Engine::File)
        return std::make_unique<FileDesk>(folder_.filePath(fileName));
    return std::make_unique<ServerDesk>(*server_, serverSchemaFor(fileName));
}

} // namespace formdesk::test
