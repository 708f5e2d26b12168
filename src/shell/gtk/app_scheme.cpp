// The client's assets come from the GResource that the build makes of the
// client bundle (under kResourceRoot), served on the secure custom scheme
// app://. Every response carries the content security policy as a header.
#include <libsoup/soup.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "shell/gtk/parts.h"

namespace nivakha::shell::gtk {
namespace {

constexpr const char* kScheme = "app";
constexpr const char* kResourceRoot = "/in/orvalis/vahro/client";
// The file names the bundle gives the page font's files.
constexpr std::string_view kBundledFamily = "hind-vadodara-";

// The update check reads one document from the product's web site, so it is
// the one address outside the program that the page may connect to. The
// command channel is a script message handler and needs no source here.
constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self' data:; "
    "img-src 'self' data: blob:; connect-src 'self' ipc: https://orvalis.in";

const char* content_type(std::string_view path) {
  struct Type {
    const char* suffix;
    const char* type;
  };
  static constexpr Type kTypes[] = {
      {".html", "text/html"},        {".js", "text/javascript"}, {".mjs", "text/javascript"}, {".css", "text/css"},
      {".json", "application/json"}, {".svg", "image/svg+xml"},  {".png", "image/png"},       {".jpg", "image/jpeg"},
      {".ico", "image/x-icon"},      {".woff2", "font/woff2"},   {".woff", "font/woff"},      {".ttf", "font/ttf"},
  };
  for (const Type& t : kTypes) {
    if (path.ends_with(t.suffix)) return t.type;
  }
  return "application/octet-stream";
}

void respond(WebKitURISchemeRequest* request, GBytes* body, guint status, const char* type) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, g_bytes_get_size(body));
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, type);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // With headers of its own, the response takes its type from them too.
  soup_message_headers_append(headers, "Content-Type", type);
  soup_message_headers_append(headers, "Content-Security-Policy", kContentSecurityPolicy);
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void handle(WebKitURISchemeRequest* request, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/") path = "/index.html";
  // Resource paths are looked up, never joined to a file system path, so
  // ".." cannot leave the bundle; refusing it keeps the answer plain.
  GBytes* body = nullptr;
  if (path.find("..") == std::string::npos) {
    std::string resource = std::string(kResourceRoot) + path;
    body = g_resources_lookup_data(resource.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  }
  if (body == nullptr) {
    GBytes* missing = g_bytes_new_static("not found", 9);
    respond(request, missing, 404, "text/plain");
    g_bytes_unref(missing);
    return;
  }
  respond(request, body, 200, content_type(path));
  g_bytes_unref(body);
}

}  // namespace

void register_app_scheme(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, kScheme, handle, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
}

bool is_app_uri(const char* uri) { return uri != nullptr && std::strncmp(uri, "app://nivakha/", 14) == 0; }

std::vector<std::string> bundled_fonts() {
  // The page's faces as the web view loads them: each weight and script of
  // the bundled family in WOFF2, the first of the formats its CSS offers.
  const std::string folder = std::string(kResourceRoot) + "/assets/";
  std::vector<std::string> fonts;
  gchar** names = g_resources_enumerate_children(folder.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (names == nullptr) return fonts;
  for (gchar** name = names; *name != nullptr; ++name) {
    std::string_view n(*name);
    if (!n.starts_with(kBundledFamily) || !n.ends_with(".woff2")) continue;
    GBytes* bytes = g_resources_lookup_data((folder + *name).c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    if (bytes == nullptr) continue;
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    fonts.emplace_back(data, size);
    g_bytes_unref(bytes);
  }
  g_strfreev(names);
  return fonts;
}

}  // namespace nivakha::shell::gtk
