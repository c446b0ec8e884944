// http_server.cpp -- the transport on Boost.Beast and Asio. Each connection reads its request's
// head with a byte limit, checks the fields, the route and the declared body size, then reads the
// body with the route's cap (chunked or not); all of it within one deadline from the first byte.
// Connections are spread over a few event loops, each run by one thread of its own, so no two
// threads share a loop's queue or lock (one loop shared by 32 threads spent its time on its
// lock). A loop never waits: a route's answer from memory runs on it, every other handler on the
// handler threads, whose answer goes back to the connection's loop to be sent. Only a request
// read whole reaches a handler.
// An error found before the body is read is answered and the connection closed, lingering a
// moment so the client can read the answer.
#include "http_server.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <limits>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include "byte_range.h"

namespace board {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int BACKLOG = 4096;  // the kernel caps it at net.core.somaxconn
constexpr size_t MAX_HEADER_BYTES = size_t(16) << 10;  // the request line and every field
constexpr long MAX_HEADER_FIELDS = 100;
constexpr auto KEEP_ALIVE_TIMEOUT = 5s;  // waiting for a request's first byte
constexpr auto HEAD_DEADLINE = 10s;  // from a request's first byte to the end of its head
// A body, and a reply, get 10 s more and a second for each 32 KiB: slow links are served, and
// no connection lasts without end.
constexpr auto TRANSFER_TIME = 10s;
constexpr size_t SLOWEST_RATE = size_t(32) << 10;  // bytes a second
constexpr auto LINGER_TIME = 2s;  // reading what a refused client still sends
constexpr size_t LINGER_BYTES = size_t(2) << 20;
constexpr size_t KEEP_ALIVE_REQUESTS = 10000;
#define BUSY_BODY "{\"error\": \"the server is busy; try again in a moment\"}"
constexpr char BUSY_REPLY[] =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nContent-Length: 54\r\n"
    "Connection: close\r\n\r\n" BUSY_BODY;
static_assert(sizeof BUSY_BODY - 1 == 54);
#undef BUSY_BODY

std::string Text(beast::string_view text) { return std::string(text.data(), text.size()); }

std::string PeerAddress(const tcp::socket& socket) {
  beast::error_code error;
  const tcp::endpoint endpoint = socket.remote_endpoint(error);
  if (error) return "";
  const asio::ip::address address = endpoint.address();
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_string();
  return address.to_string();
}

std::string KiB(size_t bytes) { return std::to_string(bytes >> 10) + " KiB"; }

std::chrono::seconds TransferTime(size_t bytes) {
  return TRANSFER_TIME + std::chrono::seconds(bytes / SLOWEST_RATE);
}

// Cuts a 200 to the one range asked for, or answers 416; several ranges get the whole body.
void ApplyRange(const Request& request, Response& response) {
  if (response.status != 200 || !request.has_header("Range")) return;
  const std::string_view body = response.Body();
  ByteRange range;
  switch (ReadRange(request.get_header_value("Range"), body.size(), range)) {
    case RangeAnswer::Whole:
      return;
    case RangeAnswer::Unsatisfiable:
      response.status = 416;
      response.body.clear();
      response.shared.reset();
      response.set_header("Content-Range", "bytes */" + std::to_string(body.size()));
      return;
    case RangeAnswer::Part:
      response.status = 206;
      response.set_header("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                               std::to_string(range.first + range.length - 1) +
                                               "/" + std::to_string(body.size()));
      if (response.body.empty() && response.shared) {  // a file's part: sent from the file
        response.sharedFirst += range.first;
        response.sharedLength = range.length;
      } else {
        response.body = std::string(body.substr(range.first, range.length));
      }
  }
}

// One event loop and the thread that runs it. The guard keeps it running without connections.
struct EventLoop {
  asio::io_context io{1};
  asio::executor_work_guard<asio::io_context::executor_type> busy = asio::make_work_guard(io);
};

// asked loops; 0: one per core, at most 8.
std::vector<std::unique_ptr<EventLoop>> EventLoops(int asked) {
  std::vector<std::unique_ptr<EventLoop>> loops;
  const int count = asked > 0 ? asked : int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  for (int i = 0; i < count; ++i) loops.push_back(std::make_unique<EventLoop>());
  return loops;
}

}  // namespace

struct HttpServer::Impl {
  Impl(const Routes& routes, const HttpSettings& settings)
      : routes(routes), settings(settings), handlers(size_t(std::max(2, settings.handlerThreads))) {
    // Take what the hard limit allows, then keep a reserve below it.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
      if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
      }
      const size_t usable = limit.rlim_cur > settings.reservedDescriptors + 16
                                ? size_t(limit.rlim_cur) - settings.reservedDescriptors
                                : 16;
      maxConnections = std::min(settings.maxConnections, usable);
    } else {
      maxConnections = std::min<size_t>(settings.maxConnections, 512);
    }
  }

  void Accept();
  void Refused(tcp::socket socket);

  const Routes& routes;
  const HttpSettings settings;
  size_t maxConnections = 0;
  std::atomic<size_t> connections{0};
  std::function<void(const Request&, const Response&, double)>* onReply = nullptr;
  // Destroyed in reverse: the handler threads end before the loops their answers go back to.
  std::vector<std::unique_ptr<EventLoop>> loops = EventLoops(settings.loopThreads);
  asio::thread_pool handlers;
  size_t nextLoop = 0;  // the loop the next connection goes to, in turn; the first loop's only
  tcp::acceptor acceptor{loops.front()->io};
  asio::steady_timer acceptPause{loops.front()->io};
};

namespace {

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(HttpServer::Impl& server, tcp::socket socket)
      : server_(server), stream_(std::move(socket)) {}
  ~Connection() { --server_.connections; }

  void Start() {
    beast::error_code ignored;
    stream_.socket().set_option(tcp::no_delay(true), ignored);  // head and body leave together
    peer_ = PeerAddress(stream_.socket());
    NextRequest();
  }

 private:
  void NextRequest() {
    parser_.emplace();
    parser_->header_limit(MAX_HEADER_BYTES);
    // The route's cap is set once the head names it. (Beast 1.74 compares a length with an
    // absent limit as over it, so "no limit" is spelled as the largest.)
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    request_ = std::make_shared<Request>();
    route_ = nullptr;
    headOnly_ = false;
    if (buffer_.size() > 0) return ReadHead();
    stream_.expires_after(KEEP_ALIVE_TIMEOUT);
    stream_.async_read_some(buffer_.prepare(4096),
                            [self = shared_from_this()](beast::error_code error, size_t bytes) {
                              if (error) return;  // closed, idle too long
                              self->buffer_.commit(bytes);
                              self->ReadHead();
                            });
  }

  void ReadHead() {
    started_ = Clock::now();
    stream_.expires_after(HEAD_DEADLINE);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code error, size_t) {
                              self->OnHead(error);
                            });
  }

  void OnHead(beast::error_code error) {
    if (error == http::error::header_limit) return Refuse(431, "the request's header is too large");
    if (error == beast::error::timeout || error == http::error::end_of_stream ||
        error == asio::error::eof || error == asio::error::connection_reset)
      return;
    if (error) return Refuse(400, "bad request");
    const auto& head = parser_->get();
    Request& request = *request_;
    request.method = Text(head.method_string());
    request.target = Text(head.target());
    request.remote_addr = peer_;
    if (std::distance(head.begin(), head.end()) > MAX_HEADER_FIELDS)
      return Refuse(431, "the request has too many header fields");
    for (const auto& field : head) request.headers.emplace(Text(field.name_string()), Text(field.value()));
    if (!ParseTarget(request.target, request.path, request.params)) return Refuse(400, "bad request");
    if (request.method == "HEAD") {
      headOnly_ = true;
      request.method = "GET";
    }
    bool otherMethod = false;
    route_ = server_.routes.Find(request.method, request.path, otherMethod);
    if (route_) request.route = route_->name;
    if (!route_) return Refuse(otherMethod ? 405 : 404, otherMethod ? "method not allowed" : "not found");
    const size_t cap = route_->maxBody;
    const std::string tooLarge = "the body is too large (at most " + KiB(cap) + ")";
    if (parser_->content_length() && *parser_->content_length() > cap) return Refuse(413, tooLarge);
    parser_->body_limit(cap);
    if (parser_->is_done()) return Dispatch();
    const size_t expected = parser_->content_length() ? size_t(*parser_->content_length()) : cap;
    stream_.expires_after(TransferTime(expected));
    const auto readBody = [self = shared_from_this(), tooLarge] {
      http::async_read(self->stream_, self->buffer_, *self->parser_,
                        [self, tooLarge](beast::error_code error, size_t) {
                          if (error == http::error::body_limit) return self->Refuse(413, tooLarge);
                          if (error == beast::error::timeout) return;
                          if (error) return self->Refuse(400, "bad request");
                          self->Dispatch();
                        });
    };
    if (!beast::iequals(head[http::field::expect], "100-continue")) return readBody();
    static constexpr char CONTINUE[] = "HTTP/1.1 100 Continue\r\n\r\n";
    asio::async_write(stream_, asio::buffer(CONTINUE, sizeof CONTINUE - 1),
                      [readBody](beast::error_code error, size_t) {
                        if (!error) readBody();
                      });
  }

  void Dispatch() {
    keepAlive_ = parser_->get().keep_alive();
    request_->body = parser_->release().body();
    stream_.expires_never();  // the handler's time is not the client's
    auto response = std::make_shared<Response>();
    if (server_.routes.HandleFromMemory(*route_, *request_, *response)) {
      ApplyRange(*request_, *response);
      return Send(response);
    }
    // The handler thread leaves the stream alone: it has no read or write under way, nor a
    // deadline, and only its loop touches it.
    asio::post(server_.handlers, [self = shared_from_this(), response, loop = stream_.get_executor()] {
      self->server_.routes.Handle(*self->route_, *self->request_, *response);
      ApplyRange(*self->request_, *response);
      asio::post(loop, [self, response] { self->Send(response); });
    });
  }

  // An answer from the transport: the rest of the request is not read, so the connection ends.
  void Refuse(int status, const std::string& message) {
    keepAlive_ = false;
    auto response = std::make_shared<Response>();
    SetError(*response, status, message);
    Send(response);
  }

  void Send(std::shared_ptr<Response> response) {
    if (response->headers.find("X-Content-Type-Options") == response->headers.end())
      response->set_header("X-Content-Type-Options", "nosniff");
    if (*server_.onReply)
      (*server_.onReply)(*request_, *response,
                         std::chrono::duration<double>(Clock::now() - started_).count());
    const std::string_view body = response->Body();
    const int status = response->status;
    head_ = "HTTP/1.1 " + std::to_string(status) + " " +
            Text(http::obsolete_reason(http::status(unsigned(status)))) + "\r\n";
    for (const auto& [name, value] : response->headers) head_ += name + ": " + value + "\r\n";
    if (status >= 200 && status != 204 && status != 304)
      head_ += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    if (!keepAlive_ || ++served_ >= KEEP_ALIVE_REQUESTS) {
      keepAlive_ = false;
      head_ += "Connection: close\r\n";
    }
    head_ += "\r\n";
    std::array<asio::const_buffer, 2> buffers{asio::buffer(head_),
                                             asio::buffer(body.data(), headOnly_ ? 0 : body.size())};
    stream_.expires_after(TransferTime(head_.size() + body.size()));
    asio::async_write(stream_, buffers,
                      [self = shared_from_this(), response](beast::error_code error, size_t) {
                        if (error) return;
                        if (self->keepAlive_) return self->NextRequest();
                        self->Linger();
                      });
  }

  // After a reply that ends the connection: no more from us, and what the client still sends is
  // read and dropped for a moment, so closing does not reset the connection under its reply.
  void Linger() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(LINGER_TIME);
    lingered_ = 0;
    Drain();
  }

  void Drain() {
    buffer_.clear();
    stream_.async_read_some(buffer_.prepare(65536),
                            [self = shared_from_this()](beast::error_code error, size_t bytes) {
                              self->lingered_ += bytes;
                              if (!error && self->lingered_ < LINGER_BYTES) self->Drain();
                            });
  }

  HttpServer::Impl& server_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::shared_ptr<Request> request_;
  const Route* route_ = nullptr;
  std::string peer_, head_;
  Clock::time_point started_ = Clock::now();
  bool headOnly_ = false, keepAlive_ = true;
  size_t served_ = 0, lingered_ = 0;
};

}  // namespace

void HttpServer::Impl::Accept() {
  asio::io_context& loop = loops[nextLoop++ % loops.size()]->io;
  acceptor.async_accept(loop, [this](beast::error_code error, tcp::socket socket) {
    if (error == asio::error::operation_aborted) return;
    if (error) {
      // Out of descriptors or memory for a moment: wait rather than spin.
      acceptPause.expires_after(100ms);
      acceptPause.async_wait([this](beast::error_code waited) {
        if (!waited) Accept();
      });
      return;
    }
    if (connections.load() >= maxConnections) {
      Refused(std::move(socket));
    } else {
      ++connections;
      std::make_shared<Connection>(*this, std::move(socket))->Start();
    }
    Accept();
  });
}

void HttpServer::Impl::Refused(tcp::socket socket) {
  beast::error_code ignored;
  socket.non_blocking(true, ignored);
  socket.write_some(asio::buffer(BUSY_REPLY, sizeof BUSY_REPLY - 1), ignored);
  socket.shutdown(tcp::socket::shutdown_both, ignored);
}

HttpServer::HttpServer(const Routes& routes, const HttpSettings& settings)
    : impl_(std::make_unique<Impl>(routes, settings)) {
  impl_->onReply = &onReply;
}

HttpServer::~HttpServer() { Stop(); }

int HttpServer::Bind(const std::string& host, int port, std::string& error) {
  beast::error_code failed;
  tcp::resolver resolver(impl_->loops.front()->io);
  const auto found = resolver.resolve(host, std::to_string(port),
                                      tcp::resolver::numeric_service | tcp::resolver::passive, failed);
  if (failed || found.empty()) {
    error = failed ? failed.message() : "no such address";
    return -1;
  }
  const tcp::endpoint endpoint = found.begin()->endpoint();
  tcp::acceptor& acceptor = impl_->acceptor;
  acceptor.open(endpoint.protocol(), failed);
  if (!failed) acceptor.set_option(asio::socket_base::reuse_address(true), failed);
  // [::] takes IPv4 clients too, as IPv4-mapped addresses.
  if (!failed && endpoint.address().is_v6()) acceptor.set_option(asio::ip::v6_only(false), failed);
  if (!failed) acceptor.bind(endpoint, failed);
  if (!failed) acceptor.listen(BACKLOG, failed);
  if (failed) {
    error = failed.message();
    return -1;
  }
  return acceptor.local_endpoint().port();
}

size_t HttpServer::MaxConnections() const { return impl_->maxConnections; }

void HttpServer::Run() {
  impl_->Accept();
  std::vector<std::thread> threads;
  for (const auto& loop : impl_->loops) threads.emplace_back([&loop] { loop->io.run(); });
  for (std::thread& thread : threads) thread.join();
  impl_->handlers.join();  // the handlers running finish first
}

void HttpServer::Stop() {
  for (const auto& loop : impl_->loops) loop->io.stop();
  impl_->handlers.stop();
}

}  // namespace board
