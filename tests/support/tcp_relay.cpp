/*
 * Forwards bytes between each accepted loopback client and a fresh connection of its own to the
 * PostgreSQL server, all on one serving thread. The test thread steers it through atomics (silent,
 * cut requested, stopping) and through a cut marker kept under the mutex, then writes a byte to a
 * self-pipe so the thread's poll wakes and watches again under the new settings. After
 * construction only the serving thread touches the pairs; the destructor touches them only after
 * joining it. Each turn of the loop rebuilds the poll list from the current pairs.
 */
#include "support/tcp_relay.h"

#include <QtGlobal>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace formdesk::test {

// A client socket and its server socket; -1 marks a closed side, and the serving loop drops a pair
// once its client is -1.
struct TcpRelay::Pair {
    int client = -1;
    int server = -1;
};

namespace {

// Closes with a reset, as a connection torn by the network is seen.
void closeAbruptly(int fd)
{
    if (fd < 0)
        return;
    // Linger on with a zero timeout makes close send a reset and discard unsent data, instead of
    // closing normally.
    linger hard{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    close(fd);
}

bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE that would end the
        // test process; partial sends are resumed.
        const ssize_t written = send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

TcpRelay::TcpRelay(quint16 port)
{
    const QByteArray host = qgetenv("PGHOST");
    serverPort_ = static_cast<quint16>(qEnvironmentVariableIntValue("PGPORT"));
    // A PGPORT that is unset or not a number reads as 0 and falls back to 5432.
    if (serverPort_ == 0)
        serverPort_ = 5432;
    // An empty PGHOST or one starting with '/' names a socket folder: PGHOST=/tmp with the default
    // port gives "/tmp/.s.PGSQL.5432".
    if (host.isEmpty() || host.startsWith('/'))
        socketPath_ = (host.isEmpty() ? QByteArray("/var/run/postgresql") : host) + "/.s.PGSQL." +
                      QByteArray::number(serverPort_);
    else
        host_ = host;

    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port of a relay let go of is taken again at once.
    const int reuse = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 64) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        qFatal("tcp relay: cannot listen on the loopback: %s", strerror(errno));
    // With port 0, getsockname reads back the port the system picked.
    port_ = ntohs(address.sin_port);
    int wake[2];
    // A non-blocking pipe keeps wake() from blocking when the pipe is full, and lets the drain
    // loop in serve() stop once the pipe is empty.
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
        qFatal("tcp relay: no pipe: %s", strerror(errno));
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    thread_ = std::thread([this] { serve(); });
}

TcpRelay::~TcpRelay()
{
    // stopping_ is set before the wake, so poll returns at once rather than after its timeout. The
    // join comes before the closes, so the thread no longer uses these descriptors.
    stopping_ = true;
    wake();
    thread_.join();
    for (auto& pair : pairs_)
        closePair(*pair);
    close(listener_);
    close(wakeRead_);
    close(wakeWrite_);
}

QString TcpRelay::uri(const QString& database, const QString& options) const
{
    QString uri = QStringLiteral("postgresql://127.0.0.1:%1/%2").arg(port_).arg(database);
    if (!options.isEmpty())
        uri += QLatin1Char('?') + options;
    return uri;
}

void TcpRelay::goSilent()
{
    // While silent, the pair sockets are not polled, so bytes wait in the kernel's buffers; the
    // wake makes this take effect at once.
    silent_ = true;
    wake();
}

void TcpRelay::resume()
{
    silent_ = false;
    wake();
}

void TcpRelay::cutAll()
{
    // The serving thread clears cutRequested_ once every pair is closed; checking stopping_ keeps
    // the wait from hanging once the thread has ended.
    cutRequested_ = true;
    wake();
    // The cut has happened when this returns: a command the test gives next
    // meets it.
    while (cutRequested_ && !stopping_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void TcpRelay::cutAfterClientSends(const QByteArray& marker, AfterCut then)
{
    // pass() reads these on the serving thread under the same mutex; no wake is needed, since they
    // are only checked when client bytes arrive.
    std::lock_guard lock(mutex_);
    cutMarker_ = marker;
    afterCut_ = then;
}

void TcpRelay::wake()
{
    const char byte = 0;
    // The byte's value does not matter. When the pipe is full the write fails, but a wake is
    // already pending then.
    [[maybe_unused]] const ssize_t ignored = write(wakeWrite_, &byte, 1);
}

void TcpRelay::serve()
{
    while (!stopping_) {
        // Cuts happen here, on the serving thread, so the pairs are never changed from another
        // thread.
        if (cutRequested_) {
            for (auto& pair : pairs_)
                closePair(*pair);
            pairs_.clear();
            cutRequested_ = false;
        }
        // The wake pipe is at index 0 and the listener at 1; each pair then takes two entries,
        // client at i and server at i + 1, so i = 4 is pairs_[1].
        std::vector<pollfd> watched{{wakeRead_, POLLIN, 0}, {listener_, POLLIN, 0}};
        // Taken once, so the poll list and the check after it agree even if silent_ changes in
        // between.
        const bool passing = !silent_;
        if (passing)
            for (const auto& pair : pairs_) {
                watched.push_back({pair->client, POLLIN, 0});
                watched.push_back({pair->server, POLLIN, 0});
            }
        // The one-second timeout makes the loop re-check stopping_ and cutRequested_ even without
        // a wake; interrupted or failed polls just loop.
        if (poll(watched.data(), watched.size(), 1000) <= 0)
            continue;
        if (watched[0].revents) {
            char drained[64];
            while (read(wakeRead_, drained, sizeof drained) > 0) {
            }
            // Other ready events are left for the next poll, which reports them again.
            continue; // the settings changed: watch again with them
        }
        // New connections are taken even while silent, and then wait like the others.
        if (watched[1].revents & POLLIN)
            accept();
        if (!passing)
            continue;
        // The pairs watched are the first ones of pairs_: accept() only adds.
        for (std::size_t i = 2; i + 1 < watched.size() && i / 2 - 1 < pairs_.size(); i += 2) {
            Pair& pair = *pairs_[i / 2 - 1];
            // The client side may have closed the pair, so each side is checked again before it is
            // read.
            if (pair.client >= 0 && watched[i].revents)
                pass(pair, true);
            if (pair.server >= 0 && watched[i + 1].revents)
                pass(pair, false);
        }
        // Pairs are erased only after the loop, so indices into watched stay aligned while
        // passing.
        std::erase_if(pairs_, [](const auto& pair) { return pair->client < 0; });
    }
}

void TcpRelay::accept()
{
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    // Also counts connections whose server connection then fails.
    ++taken_;
    if (!connectToServer(client))
        closeAbruptly(client);
}

bool TcpRelay::connectToServer(int client)
{
    int server = -1;
    if (!socketPath_.isEmpty()) {
        server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address is zero-filled and at most size - 1 bytes are copied, so the path stays
        // terminated.
        std::strncpy(address.sun_path, socketPath_.constData(), sizeof address.sun_path - 1);
        if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(server);
            return false;
        }
    } else {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(host_.constData(), QByteArray::number(serverPort_).constData(), &hints,
                        &found) != 0)
            return false;
        // Tries each resolved address in turn until one connects.
        for (addrinfo* each = found; each && server < 0; each = each->ai_next) {
            server = socket(each->ai_family, each->ai_socktype | SOCK_CLOEXEC, each->ai_protocol);
            if (server >= 0 && ::connect(server, each->ai_addr, each->ai_addrlen) != 0) {
                close(server);
                server = -1;
            }
        }
        freeaddrinfo(found);
        if (server < 0)
            return false;
    }
    // Held by pointer, so a Pair keeps its address while the vector grows.
    auto pair = std::make_unique<Pair>();
    pair->client = client;
    pair->server = server;
    pairs_.push_back(std::move(pair));
    return true;
}

void TcpRelay::closePair(Pair& pair)
{
    closeAbruptly(pair.client);
    closeAbruptly(pair.server);
    pair.client = -1;
    pair.server = -1;
}

void TcpRelay::pass(Pair& pair, bool fromClient)
{
    char buffer[65536];
    const int from = fromClient ? pair.client : pair.server;
    const int to = fromClient ? pair.server : pair.client;
    // A size of 0 means the peer closed; either that or an error resets both sides.
    const ssize_t size = recv(from, buffer, sizeof buffer, 0);
    if (size <= 0 || !writeAll(to, buffer, size)) {
        closePair(pair);
        return;
    }
    // Only client-to-server bytes are checked for the marker.
    if (!fromClient)
        return;
    std::lock_guard lock(mutex_);
    // The marker is matched within the bytes of a single recv.
    if (!cutMarker_.isEmpty() &&
        QByteArray::fromRawData(buffer, static_cast<int>(size)).contains(cutMarker_)) {
        // Clearing the marker limits each cutAfterClientSends to one cut. The message has already
        // reached the server, but its answer never reaches the client.
        cutMarker_.clear();
        closePair(pair);
        if (afterCut_ == AfterCut::GoSilent)
            silent_ = true;
        ++cuts_;
    }
}

} // namespace formdesk::test
