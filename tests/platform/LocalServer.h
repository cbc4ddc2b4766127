#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

// A listening socket on 127.0.0.1 (or another loopback address: all of
// 127.0.0.0/8 is this machine's) that plays a serial device server in a test.
// The kernel completes connections before Accept(), so a server that never
// accepts is one that connects and then says nothing.
class LocalServer {
public:
    explicit LocalServer(in_addr_t host = INADDR_LOOPBACK) {
        listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(host);
        socklen_t size = sizeof address;
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener, 4) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port = ntohs(address.sin_port);
    }
    ~LocalServer() {
        if (client >= 0) close(client);
        if (listener >= 0) close(listener);
    }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    bool Ok() const { return port != 0; }
    int Port() const { return port; }
    std::string Name(const char* scheme) const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port);
    }

    // The server's end of the next connection, -1 when none came within `timeoutMs`.
    int Accept(int timeoutMs) {
        pollfd ready{listener, POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) <= 0) return -1;
        client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        return client;
    }
    // Ends the connection from the server's side.
    void CloseClient() {
        if (client >= 0) close(client);
        client = -1;
    }

    // Reads what has come until `done` holds for all of it or `timeoutMs` passed.
    template <typename Condition>
    std::string ReceiveUntil(int timeoutMs, Condition done) {
        std::string all;
        while (!done(all)) {
            pollfd ready{client, POLLIN, 0};
            if (poll(&ready, 1, timeoutMs) <= 0) break;
            char chunk[512];
            const ssize_t count = recv(client, chunk, sizeof chunk, 0);
            if (count <= 0) break;
            all.append(chunk, static_cast<size_t>(count));
        }
        return all;
    }
    void Send(const std::string& bytes) const {
        (void)send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

private:
    int listener = -1;
    int client = -1;
    int port = 0;
};
