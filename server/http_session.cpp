#include "server/http_session.hpp"

#include <array>
#include <charconv>
#include <iostream>

#include "server/client_network.hpp"
#include "server/form_decoding.hpp"

namespace rcserver {
namespace {

using Clock = std::chrono::steady_clock;
using boost::system::error_code;
using Kind = LatencyLog::Kind;
using Parser = http::request_parser<http::string_body>;

auto with(error_code& ec) { return asio::redirect_error(asio::use_awaitable, ec); }

Reply text(int status, std::string body) {
  Reply r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

// A line feed without its carriage return, or a line continued on the next (obsolete folding,
// which the parser would join into the value and so read differently from a proxy in front).
bool has_bad_line(std::string_view header) {
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (header[i] != '\n') continue;
    if (i == 0 || header[i - 1] != '\r') return true;
    if (i + 1 < header.size() && (header[i + 1] == ' ' || header[i + 1] == '\t')) return true;
  }
  return false;
}

bool all_digits(std::string_view s) {
  return !s.empty() && s.size() <= 18 && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// What the parser lets through but a proxy in front may read another way: the framing of a body
// must have exactly one reading.
std::string framing_error(const Parser::value_type& req) {
  if (req.version() != 10 && req.version() != 11) return "unsupported HTTP version";
  int lengths = 0, hosts = 0;
  for (const auto& f : req) {
    if (f.name() == http::field::content_length) {
      ++lengths;
      if (!all_digits(f.value())) return "bad Content-Length";
    } else if (f.name() == http::field::transfer_encoding) {
      if (req.version() == 10 || !beast::iequals(f.value(), "chunked")) return "unsupported Transfer-Encoding";
    } else if (f.name() == http::field::host) {
      ++hosts;
    }
  }
  if (lengths > 1) return "more than one Content-Length";
  if (hosts > 1) return "more than one Host";
  return {};
}

bool is_form(std::string_view content_type) {
  constexpr std::string_view kForm = "application/x-www-form-urlencoded";
  return content_type.size() >= kForm.size() && beast::iequals(content_type.substr(0, kForm.size()), kForm);
}

std::string_view last_value(const Parser::value_type& req, std::string_view name) {
  std::string_view value;
  for (auto [it, end] = req.equal_range(name); it != end; ++it) value = it->value();
  return value;
}

Reply run_handler(const Route& route, const Request& request, const CountryLookup* countries, Client& client) {
  try {
    if (countries) client.country = countries->country(client.address);
    return route.handle(request);
  } catch (const std::exception& e) {
    std::cerr << "rcflight-server: error: " << request.path << ": " << e.what() << std::endl;
  } catch (...) {
    std::cerr << "rcflight-server: error: " << request.path << ": unknown failure" << std::endl;
  }
  return text(500, "internal error\n");
}

asio::awaitable<Reply> on_worker(const SessionContext& cx, const Route& route, const Request& request, Client& client,
                                 Clock::time_point queued) {
  cx.latency.record(Kind::WaitForWorker, Clock::now() - queued);
  co_return run_handler(route, request, cx.countries, client);
}

// What stays with a connection from one request to the next: its buffers, grown once, and the
// client's address as text, made again only when it changes (behind a proxy).
struct ConnectionState {
  beast::flat_buffer input{HttpLimits::kMaxHeader};
  std::string output;
  asio::ip::address client_ip;
  std::string client;   // client_ip as text
  std::string network;  // its stored_network
  void set_client(const asio::ip::address& ip) {
    if (ip == client_ip && !client.empty()) return;
    client_ip = ip;
    client = ip.to_string();
    network = stored_network(client);
  }
};

void append_number(std::string& out, std::size_t n) {
  std::array<char, 24> digits;
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
  out.append(digits.data(), end);
}

// The head of a reply, the fields in the order and form Beast's serializer writes them.
void append_head(std::string& out, const Reply& reply, std::string_view cache_control, unsigned version, bool keep) {
  out += version == 10 ? "HTTP/1.0 " : "HTTP/1.1 ";
  append_number(out, static_cast<std::size_t>(reply.status));
  out += ' ';
  out += http::obsolete_reason(static_cast<http::status>(reply.status));
  out += "\r\nContent-Type: ";
  out += reply.content_type;
  if (reply.status == 200 && !cache_control.empty()) {
    out += "\r\nCache-Control: ";
    out += cache_control;
  }
  if (version == 10 && keep) out += "\r\nConnection: keep-alive";
  if (version != 10 && !keep) out += "\r\nConnection: close";
  out += "\r\nContent-Length: ";
  append_number(out, reply.body.size());
  out += "\r\n\r\n";
}

// A body up to this size is copied after its head.
constexpr std::size_t kCopiedBody = 16 * 1024;

template <class Stream>
asio::awaitable<bool> write_with_beast(Stream& stream, const HttpLimits& limits, const Reply& reply,
                                       std::string_view cache_control, unsigned version, bool keep) {
  using Body = http::span_body<const char>;
  http::response<Body> res{static_cast<http::status>(reply.status), version};
  res.set(http::field::content_type, reply.content_type);
  if (reply.status == 200 && !cache_control.empty()) res.set(http::field::cache_control, cache_control);
  for (const auto& [name, value] : reply.headers) res.set(name, value);
  res.keep_alive(keep);
  const std::string& body = reply.shared_body ? *reply.shared_body : reply.body;
  res.body() = {body.data(), body.size()};
  // A 304 carries no body and no length of its own.
  if (reply.status != 304) res.prepare_payload();
  // Each part written must go out within the client time, not the whole reply: a large file
  // reaches a slow phone as long as it keeps reading.
  http::response_serializer<Body> writer(res);
  error_code ec;
  do {
    beast::get_lowest_layer(stream).expires_after(limits.client_time);
    co_await http::async_write_some(stream, writer, with(ec));
  } while (!ec && !writer.is_done());
  co_return !ec;
}

// Replies with fields of their own, a kept or large body or no body (304) go through Beast's
// serializer; the others, most of them, are written from the connection's buffer, head and body
// in one piece: one TLS record, one send, no allocation once the buffer has grown.
template <class Stream>
asio::awaitable<bool> write_reply(Stream& stream, ConnectionState& connection, const HttpLimits& limits,
                                  const Reply& reply, std::string_view cache_control, unsigned version, bool keep) {
  if (!reply.headers.empty() || reply.shared_body || reply.status == 304 || reply.body.size() > kCopiedBody)
    co_return co_await write_with_beast(stream, limits, reply, cache_control, version, keep);
  std::string& out = connection.output;
  out.clear();
  append_head(out, reply, cache_control, version, keep);
  out += reply.body;
  beast::get_lowest_layer(stream).expires_after(limits.client_time);
  error_code ec;
  co_await asio::async_write(stream, asio::buffer(out), with(ec));
  co_return !ec;
}

// Reads and drops what the peer still sends (an unread body) for a moment, so that the reply just
// written is not lost to the reset a close with unread data causes.
template <class Stream>
asio::awaitable<void> drain(Stream& stream) {
  error_code ec;
  beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(1));
  std::array<char, 4096> sink;
  for (std::size_t total = 0; !ec && total < HttpLimits::kMaxBody * 4;)
    total += co_await stream.async_read_some(asio::buffer(sink), with(ec));
}

asio::awaitable<void> close(beast::tcp_stream& stream) {
  error_code ec;
  stream.socket().shutdown(tcp::socket::shutdown_send, ec);
  co_await drain(stream);
  stream.close();
}

asio::awaitable<void> close(TlsStream& stream) {
  co_await drain(stream);
  error_code ec;
  beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(1));
  co_await stream.async_shutdown(with(ec));
  beast::get_lowest_layer(stream).close();
}

// Writes `reply` and, unless the connection is to stay open, closes it; true when it stays open.
template <class Stream>
asio::awaitable<bool> answer(Stream& stream, ConnectionState& connection, const SessionContext& cx, Exchange& done,
                             Clock::time_point started, std::string_view cache_control, const Reply& reply,
                             unsigned version, bool keep) {
  done.status = reply.status;
  done.bytes = reply.shared_body ? reply.shared_body->size() : reply.body.size();
  const bool written = co_await write_reply(stream, connection, cx.limits, reply, cache_control, version, keep);
  done.took = Clock::now() - started;
  if (cx.answered) cx.answered(done);
  if (!written) co_return false;
  if (!keep) co_await close(stream);
  co_return keep;
}

// What a request comes to: a reply to write (and whether the connection stays open after it), or
// nothing when the client hung up or stalled.
struct Outcome {
  bool hung_up = false;
  Reply reply;
  bool keep = false;
  unsigned version = 11;
  std::string_view cache_control;
};

Outcome hang_up() {
  Outcome o;
  o.hung_up = true;
  return o;
}

Outcome refuse(int status, std::string body, unsigned version = 11, bool keep = false) {
  return {false, text(status, std::move(body)), keep, version, {}};
}

// Reads one request whose first bytes are in `buffer` and runs its handler.
template <class Stream>
asio::awaitable<Outcome> handle(Stream& stream, ConnectionState& connection, const SessionContext& cx,
                                const asio::ip::address& peer, Exchange& done) {
  beast::flat_buffer& buffer = connection.input;
  auto& lowest = beast::get_lowest_layer(stream);
  error_code ec;
  lowest.expires_after(cx.limits.header_time);
  std::size_t header_size = 0;
  for (std::size_t searched = 0;;) {
    const std::string_view seen(static_cast<const char*>(buffer.data().data()), buffer.size());
    if (const auto end = seen.find("\r\n\r\n", searched); end != std::string_view::npos) {
      header_size = end + 4;
      break;
    }
    if (seen.size() >= HttpLimits::kMaxHeader) co_return refuse(431, "request header too large\n");
    searched = seen.size() < 3 ? 0 : seen.size() - 3;
    const std::size_t n =
        co_await stream.async_read_some(buffer.prepare(HttpLimits::kMaxHeader - seen.size()), with(ec));
    if (ec) co_return hang_up();  // too slow, or hung up
    buffer.commit(n);
  }

  Parser parser;
  parser.header_limit(HttpLimits::kMaxHeader);
  parser.body_limit(HttpLimits::kMaxBody);
  const std::string_view raw(static_cast<const char*>(buffer.data().data()), header_size);
  if (has_bad_line(raw)) co_return refuse(400, "malformed header line\n");
  const std::size_t used = parser.put(asio::buffer(raw.data(), raw.size()), ec);
  buffer.consume(header_size);
  if (ec == http::error::body_limit) co_return refuse(413, "request too large\n");
  if (ec || used != header_size || !parser.is_header_done()) co_return refuse(400, "malformed request\n");
  if (const std::string reason = framing_error(parser.get()); !reason.empty()) co_return refuse(400, reason + "\n");

  const auto& req = parser.get();
  const unsigned version = req.version();
  const std::string_view target = req.target();
  const auto question = target.find('?');
  const std::string_view path = target.substr(0, question);
  const std::string_view query = question == std::string_view::npos ? std::string_view{} : target.substr(question + 1);
  connection.set_client(cx.addresses.client(peer, last_value(req, "X-Forwarded-For")));
  Client client{connection.client, {}};
  done.network = connection.network;

  // A refusal keeps the connection only when nothing of the request is left unread.
  const bool read_whole = parser.is_done() && req.keep_alive();
  const Route* route = nullptr;
  bool path_known = false;
  if (req.method() == http::verb::get || req.method() == http::verb::post)
    route =
        cx.routes.find(req.method() == http::verb::get ? Route::Method::Get : Route::Method::Post, path, path_known);
  if (!route && (path_known || !path.starts_with('/')))
    co_return refuse(405, "method not allowed\n", version, read_whole);
  if (!route) co_return refuse(404, "not found\n", version, read_whole);
  if (cx.limiter && !cx.limiter->allow(limit_key(client.address)))
    co_return refuse(429, "too many requests\n", version, read_whole);
  if (const std::string_view expect = req[http::field::expect]; !expect.empty()) {
    if (!beast::iequals(expect, "100-continue")) co_return refuse(417, "unsupported Expect\n", version);
    if (!parser.is_done()) {
      http::response<http::empty_body> go_on{http::status::continue_, version};
      lowest.expires_after(cx.limits.client_time);
      co_await http::async_write(stream, go_on, with(ec));
      if (ec) co_return hang_up();
    }
  }
  if (!parser.is_done()) {
    lowest.expires_after(cx.limits.client_time);
    co_await http::async_read(stream, buffer, parser, with(ec));
    if (ec == http::error::body_limit) co_return refuse(413, "request too large\n", version);
    if (ec && ec.category() == http::make_error_code(http::error::bad_chunk).category() &&
        ec != http::error::partial_message && ec != http::error::end_of_stream)
      co_return refuse(400, "malformed body\n", version);
    if (ec) co_return hang_up();  // stalled, or hung up
  }

  Fields fields;
  bool decoded = decode_fields(query, fields);
  if (decoded && req.method() == http::verb::post && is_form(req[http::field::content_type]))
    decoded = decode_fields(req.body(), fields);
  if (!decoded) co_return refuse(400, "malformed form\n", version, req.keep_alive());
  done.kind = route->kind(fields);
  const Request request{
      path, fields, client, req[http::field::host], req[http::field::accept_encoding], req[http::field::if_none_match]};
  Outcome outcome{false, {}, req.keep_alive(), version, route->cache_control};
  if (route->waits && route->waits(done.kind))
    outcome.reply =
        co_await asio::co_spawn(cx.workers, on_worker(cx, *route, request, client, Clock::now()), asio::use_awaitable);
  else
    outcome.reply = run_handler(*route, request, cx.countries, client);
  co_return outcome;
}

template <class Stream>
asio::awaitable<void> serve(Stream& stream, const SessionContext& cx, asio::ip::address peer) {
  auto& lowest = beast::get_lowest_layer(stream);
  ConnectionState connection;
  connection.set_client(peer);
  beast::flat_buffer& buffer = connection.input;
  for (bool first = true;; first = false) {
    if (buffer.size() == 0) {
      error_code ec;
      lowest.expires_after(first ? cx.limits.header_time : cx.limits.idle_time);
      const std::size_t n = co_await stream.async_read_some(buffer.prepare(HttpLimits::kMaxHeader), with(ec));
      if (ec) co_return;  // hung up, or quiet too long
      buffer.commit(n);
    }
    const auto started = Clock::now();
    // Until the request names another client (behind a proxy), the one before it or the peer.
    Exchange done{Kind::Other, 0, {}, 0, connection.network};
    Outcome outcome = co_await handle(stream, connection, cx, peer, done);
    if (outcome.hung_up) co_return;
    const bool kept = co_await answer(stream, connection, cx, done, started, outcome.cache_control, outcome.reply,
                                      outcome.version, outcome.keep);
    if (!kept) co_return;
  }
}

}  // namespace

asio::awaitable<void> serve_http(beast::tcp_stream& stream, const SessionContext& context, asio::ip::address peer) {
  return serve(stream, context, peer);
}

asio::awaitable<void> serve_https(TlsStream& stream, const SessionContext& context, asio::ip::address peer) {
  error_code ec;
  beast::get_lowest_layer(stream).expires_after(context.limits.header_time);
  co_await stream.async_handshake(asio::ssl::stream_base::server, with(ec));
  if (ec) co_return;
  co_await serve(stream, context, peer);
}

}  // namespace rcserver
