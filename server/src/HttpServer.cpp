#include "HttpServer.h"

#include <httplib.h>

#include <fstream>
#include <iostream>
#include <thread>

#include "ErrorCodes.h"
#include "PrefetchedStream.h"
#include "Reply.h"
#include "RequestGate.h"
#include "Router.h"

// The library's request handling, run on a connection the front has accepted and read the head of.
class RoutedServer : public httplib::Server {
public:
    // The library sends files only while it has a listening socket of its own: it gets the front's.
    void listeningOn(int socket) { svr_sock_ = socket; }

    // Answers one request; true when the connection may wait for another (`mayKeep`, and the client did
    // not end it).
    bool serve(httplib::Stream& stream, bool mayKeep) {
        bool closed = !mayKeep;
        const bool answered = process_request(stream, !mayKeep, closed, nullptr);
        return answered && mayKeep && !closed;
    }
};

namespace {

// A worker is held while a request is answered (a clip sent to a slow player): more workers than cores.
constexpr size_t workerCount = 32;

Request toRequest(const httplib::Request& source) {
    Request request;
    request.method = source.method;
    request.path = source.path;
    request.body = source.body;
    request.authorization = source.get_header_value("Authorization");
    request.remoteAddress = source.remote_addr;
    for (const auto& [key, value] : source.params) request.query.emplace(key, value);
    for (const auto& [name, file] : source.files) {
        request.files.emplace(name, UploadedFile{file.filename, file.content_type, file.content});
    }
    // Match 0 is the whole path, so the groups start at 1: a pattern /item/(\d+) on /item/42 gives
    // the single capture "42".
    for (size_t i = 1; i < source.matches.size(); ++i) request.captures.push_back(source.matches[i].str());
    return request;
}

// Streams the file in pieces instead of loading it, which also lets the library answer range
// requests from media players. On success the status is left to the library, which picks 200 or
// 206.
void sendFile(const std::string& path, const std::string& contentType, httplib::Response& target) {
    // The provider below runs after this function has returned, so it shares ownership of the open
    // stream.
    auto file = std::make_shared<std::ifstream>(path, std::ios::binary);
    if (!*file) {
        const Response missing = Reply::notFound();
        target.status = missing.status;
        target.set_content(missing.body, missing.contentType.c_str());
        return;
    }
    file->seekg(0, std::ios::end);
    const auto size = static_cast<size_t>(file->tellg());
    target.set_content_provider(size, contentType,
                                [file](size_t offset, size_t length, httplib::DataSink& sink) {
                                    char buffer[64 * 1024];
                                    // An earlier read may have hit the end of the file, and its
                                    // error flags would make the next read fail.
                                    file->clear();
                                    file->seekg(static_cast<std::streamoff>(offset));
                                    // The library calls again until the whole length is sent:
                                    // 150000 bytes go out as 65536, 65536 and 18928.
                                    const size_t count = std::min(length, sizeof buffer);
                                    file->read(buffer, static_cast<std::streamsize>(count));
                                    const auto read = static_cast<size_t>(file->gcount());
                                    // Returning false ends the transfer, both when the client is
                                    // gone and when the file yields no more bytes.
                                    return read > 0 && sink.write(buffer, read);
                                });
}

// A file path takes precedence; the response's body and status are then not used.
void apply(const Response& response, httplib::Response& target) {
    if (!response.filePath.empty()) {
        sendFile(response.filePath, response.contentType, target);
        return;
    }
    target.status = response.status;
    target.set_content(response.body, response.contentType.c_str());
}

}  // namespace

HttpServer::HttpServer() : server_(std::make_unique<RoutedServer>()) {
    // A connection goes back to the front after each answer, to wait there for the next request without a
    // worker: across a link of 150 ms a new connection costs a round trip before every request.
    server_->set_payload_max_length(RequestLimits::maxBodyBytes);
    server_->set_exception_handler(
        [](const httplib::Request&, httplib::Response& target, std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& exception) {
                std::cerr << "request failed: " << exception.what() << std::endl;
            } catch (...) {
                std::cerr << "request failed" << std::endl;
            }
            const Response failure = Reply::error(ErrorCode::internal, "服务器开小差了，请稍后再试");
            target.status = 500;
            target.set_content(failure.body, failure.contentType.c_str());
        });
    // Errors without an answer of our own (no route, body too large) still get an envelope.
    server_->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& target) {
            if (!target.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            const Response failure = target.status == 404 ? Reply::notFound()
                                     : target.status == 413
                                         ? Reply::error(ErrorCode::uploadInvalid, "上传内容过大")
                                         : Reply::error(target.status, "请求无法处理");
            target.set_content(failure.body, failure.contentType.c_str());
            return httplib::Server::HandlerResponse::Handled;
        }));
}

// Defined here because unique_ptr needs the complete httplib::Server type to delete it.
HttpServer::~HttpServer() = default;

int HttpServer::bind(const std::string& host, int port, const std::string& publicHost) {
    server_->set_pre_routing_handler(
        [gate = RequestGate(host, publicHost)](const httplib::Request& request, httplib::Response& target) {
            const auto refused = gate.refuse(request.method, request.path, request.get_header_value("Host"),
                                             request.get_header_value("Content-Type"));
            if (!refused) return httplib::Server::HandlerResponse::Unhandled;
            apply(*refused, target);
            return httplib::Server::HandlerResponse::Handled;
        });
    const int bound = front_.bind(host, port);
    server_->listeningOn(front_.listeningSocket());
    return bound;
}

void HttpServer::setRoutes(const Router& router) {
    for (const auto& route : router.routes()) {
        // The route's handler is copied into the lambda, so serving does not depend on the
        // router's own list staying alive.
        auto handler = [handler = route.handler](const httplib::Request& request,
                                                 httplib::Response& response) {
            apply(handler(toRequest(request)), response);
        };
        // Just these four methods are registered; a route with another method is not served.
        if (route.method == "GET") server_->Get(route.pattern, handler);
        if (route.method == "POST") server_->Post(route.pattern, handler);
        if (route.method == "PUT") server_->Put(route.pattern, handler);
        if (route.method == "DELETE") server_->Delete(route.pattern, handler);
    }
}

bool HttpServer::listen() {
    httplib::ThreadPool workers(workerCount);
    const bool served = front_.run([this, &workers](std::shared_ptr<ConnectionFront::Accepted> connection) {
        workers.enqueue([this, connection] {
            PrefetchedStream stream(*connection);
            if (server_->serve(stream, connection->mayKeep)) front_.resume(connection);
        });
    });
    // Requests already handed over are answered before the workers end.
    workers.shutdown();
    return served;
}

void HttpServer::stop() {
    front_.stop();
}

bool HttpServer::isRunning() const {
    return front_.isRunning();
}
