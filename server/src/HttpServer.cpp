#include "HttpServer.h"

#include <httplib.h>

#include <fstream>
#include <iostream>
#include <thread>

#include "ErrorCodes.h"
#include "Reply.h"
#include "RequestGate.h"
#include "Router.h"

namespace {

// Above the 5 MB picture limit, so an oversized picture still gets a readable answer.
constexpr size_t maxBodyBytes = 6 * 1024 * 1024;
// Keep-alive connections hold a worker each (media players, load tests): more workers than cores.
constexpr size_t workerCount = 32;
constexpr size_t keepAliveRequests = 100;
constexpr time_t keepAliveSeconds = 1;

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
    for (size_t i = 1; i < source.matches.size(); ++i) request.captures.push_back(source.matches[i].str());
    return request;
}

void sendFile(const std::string& path, const std::string& contentType, httplib::Response& target) {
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
                                    file->clear();
                                    file->seekg(static_cast<std::streamoff>(offset));
                                    const size_t count = std::min(length, sizeof buffer);
                                    file->read(buffer, static_cast<std::streamsize>(count));
                                    const auto read = static_cast<size_t>(file->gcount());
                                    return read > 0 && sink.write(buffer, read);
                                });
}

void apply(const Response& response, httplib::Response& target) {
    if (!response.filePath.empty()) {
        sendFile(response.filePath, response.contentType, target);
        // Picture loaders pipeline their requests, and the HTTP library answers only the first of a pipelined
        // batch, then waits out the keep-alive time: told to close after a picture, the client sends the rest
        // again at once.
        if (response.contentType.rfind("image/", 0) == 0) target.set_header("Connection", "close");
        return;
    }
    target.status = response.status;
    target.set_content(response.body, response.contentType.c_str());
}

}  // namespace

HttpServer::HttpServer() : server_(std::make_unique<httplib::Server>()) {
    server_->new_task_queue = [] { return new httplib::ThreadPool(workerCount); };
    server_->set_payload_max_length(maxBodyBytes);
    // Connections are kept for the API and media: across a link of 150 ms a new connection costs a round trip
    // before every request. Pictures are answered one per connection (see apply()). An idle connection holds
    // a worker: it is kept for the next request of a chain, not for the next visit.
    server_->set_keep_alive_max_count(keepAliveRequests);
    server_->set_keep_alive_timeout(keepAliveSeconds);
    // Headers and body go out in separate writes; Nagle plus delayed ACKs would hold every answer ~40 ms.
    server_->set_tcp_nodelay(true);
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
    if (port == 0) return server_->bind_to_any_port(host);
    return server_->bind_to_port(host, port) ? port : -1;
}

void HttpServer::setRoutes(const Router& router) {
    for (const auto& route : router.routes()) {
        auto handler = [handler = route.handler](const httplib::Request& request,
                                                 httplib::Response& response) {
            apply(handler(toRequest(request)), response);
        };
        if (route.method == "GET") server_->Get(route.pattern, handler);
        if (route.method == "POST") server_->Post(route.pattern, handler);
        if (route.method == "PUT") server_->Put(route.pattern, handler);
        if (route.method == "DELETE") server_->Delete(route.pattern, handler);
    }
}

bool HttpServer::listen() {
    return server_->listen_after_bind();
}

void HttpServer::stop() {
    server_->stop();
}

bool HttpServer::isRunning() const {
    return server_->is_running();
}
