#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace formdesk::test {

// A relay on the loopback between the programs and the test server, so that
// a test can make the network fail under a connection without a firewall:
// it goes silent (bytes are taken and held, nothing is passed, the
// connections stay open, as when a cable is pulled), or it cuts every
// connection at once, or it cuts a connection right after passing what a
// client sent that holds a marker (a COMMIT whose answer never comes back).
class TcpRelay {
public:
    // Relays to the test server the PG* variables name (a TCP host or a
    // socket folder), listening on `port` of the loopback (0: one the system
    // picks). A relay let go of closes every connection and its port: the
    // server is then out of reach (connections are refused) until a relay
    // listens on the same port again.
    explicit TcpRelay(quint16 port = 0);
    ~TcpRelay();
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    quint16 port() const { return port_; }
    // "postgresql://127.0.0.1:<port>/<database>", with `options` as its
    // query ("connect_timeout=2"), if any.
    QString uri(const QString& database, const QString& options = {}) const;

    // Nothing is passed either way until resume(); new connections are
    // taken and kept waiting too.
    void goSilent();
    void resume();
    // Closes every connection, both sides, at once (done when it returns);
    // new ones are relayed.
    void cutAll();
    // What the relay does after a cut.
    enum class AfterCut { KeepRelaying, GoSilent };
    // The next client message that holds `marker` is passed on, and its
    // connection is then cut at once on both sides; with GoSilent the relay
    // then goes silent in the same moment (the client's next connection
    // waits until resume()).
    void cutAfterClientSends(const QByteArray& marker, AfterCut then = AfterCut::KeepRelaying);
    // Connections cut after a marker since the relay started.
    int cutsMade() const { return cuts_; }
    // Connections taken since the relay started.
    int connectionsTaken() const { return taken_; }

private:
    struct Pair;
    void serve();
    void accept();
    bool connectToServer(int client);
    void closePair(Pair& pair);
    void pass(Pair& pair, bool fromClient);
    void wake();

    int listener_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    quint16 port_ = 0;
    QByteArray socketPath_;
    QByteArray host_;
    quint16 serverPort_ = 0;

    std::mutex mutex_;
    std::vector<std::unique_ptr<Pair>> pairs_;
    QByteArray cutMarker_;
    AfterCut afterCut_ = AfterCut::KeepRelaying;
    std::atomic<bool> silent_{false};
    std::atomic<bool> cutRequested_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<int> taken_{0};
    std::atomic<int> cuts_{0};
    std::thread thread_;
};

} // namespace formdesk::test
