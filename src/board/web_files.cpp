// web_files.cpp -- serving the web build's files: the page, the game, its data, the app manifest,
// the service worker and the icons.
#include "web_files.h"

#include <memory>

#include "base/regular_file.h"

namespace board {

namespace {

struct WebFile {
  const char* name;
  const char* type;
};
constexpr WebFile WEB_FILES[] = {
    {"index.html", "text/html; charset=utf-8"}, {"page.js", "text/javascript"},
    {"page.css", "text/css"},                   {"varnox.js", "text/javascript"},
    {"varnox.wasm", "application/wasm"},        {"varnox.data", "application/octet-stream"},
    {"records.js", "text/javascript"},          {"board.js", "text/javascript"},
    {"service-worker.js", "text/javascript"},   {"manifest.webmanifest", "application/manifest+json"},
    {"icon-32.png", "image/png"},               {"icon-128.png", "image/png"},
    {"icon-256.png", "image/png"},
};
constexpr size_t MAX_WEB_FILE = size_t(64) << 20;
// The page's own files only: its scripts and the game's WebAssembly (compiled, never eval'd
// text), its style sheet, its pictures, the board's API, its service worker and manifest.
constexpr char PLAY_POLICY[] =
    "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'self'; "
    "img-src 'self' blob: data:; style-src 'self'; media-src 'self' blob:; worker-src 'self'; "
    "manifest-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

}  // namespace

bool RegisterWebFiles(board::Routes& server, const std::string& folder, std::string& error) {
  for (const WebFile& file : WEB_FILES) {
    auto contents = std::make_shared<std::string>();
    if (!ReadRegularFile(folder + "/" + file.name, MAX_WEB_FILE, *contents, error)) return false;
    const std::string type = file.type;
    const auto handler = [contents, type](const board::Request&, board::Response& response) {
      response.set_header("Cache-Control", "no-cache");
      response.set_header("Content-Security-Policy", PLAY_POLICY);
      response.set_shared_content(contents, type);
    };
    server.GetFromMemory(std::string("/play/") + file.name, handler);
    if (std::string(file.name) == "index.html") server.GetFromMemory("/play/", handler);
  }
  server.GetFromMemory("/play", [](const board::Request&, board::Response& response) {
    response.set_redirect("/play/");
  });
  return true;
}

}  // namespace board
