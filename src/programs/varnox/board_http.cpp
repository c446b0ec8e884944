// board_http.cpp -- libcurl easy calls with the board's bounds.
#include "board_http.h"

#include <curl/curl.h>

#include <memory>

#include "board_address.h"
#include "version.h"

namespace board_client {

namespace {

// Performs HTTP exchanges through libcurl and reduces each to a status with a body or an error
// text. BoardCall loops over CallOnce, which uses a fresh handle per request and reports a
// redirect's target without following it; the loop decides whether that target may be called.
// While a request runs, libcurl calls Collect and Progress, which share one Transfer with
// CallOnce. BoardHttpInit must have run before the first call.
constexpr int MAX_REDIRECTS = 3;

// Lives on CallOnce's stack for one request. tooLarge records why Collect stopped, which libcurl's
// result code alone would not tell.
struct Transfer {
  std::string body;
  bool tooLarge = false;
  size_t maxBytes = BOARD_ANSWER_MAX_BYTES;
  const std::atomic<bool>* stop = nullptr;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
  Transfer& transfer = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  // Checked before appending, so body never exceeds maxBytes. With a limit of 65536 and 65000
  // bytes held, a block of 1000 is turned away whole.
  if (transfer.body.size() + bytes > transfer.maxBytes) {
    transfer.tooLarge = true;
    return 0;  // libcurl ends the transfer with a write error
  }
  transfer.body.append(data, bytes);
  return bytes;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // Any value but 0 makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK. This is how a
  // stop reaches a call already under way.
  const Transfer& transfer = *static_cast<const Transfer*>(user);
  return transfer.stop != nullptr && transfer.stop->load() ? 1 : 0;
}

using Easy = std::unique_ptr<CURL, void (*)(CURL*)>;
using Headers = std::unique_ptr<curl_slist, void (*)(curl_slist*)>;

void SetBounds(CURL* curl, size_t maxBytes) {
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Redirects are left to BoardCall, which compares origins before the token is sent anywhere
  // else.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, BOARD_CONNECT_TIMEOUT_S);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, BOARD_TOTAL_TIMEOUT_S);
  // Works on the size announced by the server. An answer without one is caught by Collect as it
  // arrives.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // timeouts without signals, safe in threads
  // Loopback addresses are called directly even when the environment sets a proxy.
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,::1,localhost");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "varnox/" VARNOX_VERSION);
}

// One request to url, without following a redirect.
HttpAnswer CallOnce(const HttpCall& call, const std::string& url, const std::atomic<bool>* stop,
                    std::string& redirect) {
  HttpAnswer answer;
  Easy curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    answer.error = "cannot start an HTTP call";
    return answer;
  }
  Transfer transfer;
  transfer.stop = stop;
  transfer.maxBytes = call.maxBytes;
  // libcurl writes into this buffer during the transfer, so it has to stay in scope until the
  // error is copied below.
  char problem[CURL_ERROR_SIZE] = "";
  SetBounds(curl.get(), call.maxBytes);
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, problem);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &transfer);
  // Progress is called only when this is 0; without it a stop would go unnoticed during a call.
  curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);

  Headers headers(nullptr, curl_slist_free_all);
  auto add = [&headers](const std::string& line) {
    // curl_slist_append returns the head of the list, so ownership is given up for the call and
    // taken back from its result. The first call passes null, which starts a list.
    headers.reset(curl_slist_append(headers.release(), line.c_str()));
  };
  add("Accept: application/json");
  add("Expect:");  // send the body at once, not after a wait for "100 Continue"
  if (!call.token.empty()) add("Authorization: Bearer " + call.token);
  if (!call.idempotencyKey.empty()) add("Idempotency-Key: " + call.idempotencyKey);
  if (std::string(call.method) == "POST") {
    add("Content-Type: " + call.contentType);
    curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying the data; call.body must stay unchanged until the
    // transfer is over. The size is given separately, so the body is not measured as a C string.
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, call.body.data());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(call.body.size()));
  }
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());

  const CURLcode code = curl_easy_perform(curl.get());
  // Comes before the other codes, because a block refused by Collect shows up only as a general
  // write error.
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    answer.error = "its answer is larger than " + std::to_string(call.maxBytes / 1024) +
                   " KiB";
    return answer;
  }
  if (code == CURLE_OPERATION_TIMEDOUT) {
    answer.error = "no answer within " + std::to_string(BOARD_TOTAL_TIMEOUT_S) + " s";
    return answer;
  }
  if (code == CURLE_ABORTED_BY_CALLBACK) {
    answer.error = "the game is ending";
    return answer;
  }
  if (code != CURLE_OK) {
    // The buffer holds the more exact message but may be empty; the text for the code then stands
    // in.
    answer.error = problem[0] != '\0' ? problem : curl_easy_strerror(code);
    return answer;
  }
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &answer.status);
  const char* location = nullptr;
  if (answer.status >= 300 && answer.status < 400 &&
      curl_easy_getinfo(curl.get(), CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
    redirect = location;
  // Means only that an exchange was completed: a 404 or 500 is reached too, and callers must check
  // status.
  answer.reached = true;
  answer.body = std::move(transfer.body);
  return answer;
}

}  // namespace

void BoardHttpInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }

HttpAnswer BoardCall(const HttpCall& call, const std::atomic<bool>* stop) {
  std::string url = call.url;
  for (int hop = 0;; ++hop) {
    std::string redirect;
    HttpAnswer answer = CallOnce(call, url, stop, redirect);
    // Everything but a 3xx goes straight back to the caller, errors included.
    if (!answer.reached || answer.status < 300 || answer.status >= 400) return answer;
    HttpAnswer failed;
    // A 3xx without a target, such as 304, ends here as well.
    if (redirect.empty() || !SameOrigin(url, redirect))
      failed.error = "it redirects elsewhere (" + std::to_string(answer.status) + " to " +
                     (redirect.empty() ? "nowhere" : redirect.substr(0, 200)) + ")";
    else if (hop == MAX_REDIRECTS)
      failed.error = "it redirects more than " + std::to_string(MAX_REDIRECTS) + " times";
    if (!failed.error.empty()) return failed;
    // The next round sends the same call again, with method, body and token unchanged, which is
    // why the origin had to match. Hops 0 to 3 allow four requests; a redirect from the fourth is
    // an error.
    url = redirect;
  }
}

}  // namespace board_client
