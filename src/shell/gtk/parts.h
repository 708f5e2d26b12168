// The pieces of the GTK back end, each in its own file. Internal to
// src/shell/gtk: the only header outside it that may be included is
// gtk_shell.h.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shell/shell.h"

namespace nivakha::shell::gtk {

// app_scheme.cpp: serves the client's assets, built into the program as a
// GResource, from app://nivakha/ with the content security policy.
inline constexpr const char* kStartUri = "app://nivakha/index.html";
void register_app_scheme(WebKitWebContext* context);
bool is_app_uri(const char* uri);
// The bytes of the page font's files in the bundle.
std::vector<std::string> bundled_fonts();

// dialogs.cpp
void run_file_dialog(GtkWindow* parent, GtkFileChooserAction action, const FileDialog& dialog, PathReply reply);
std::string documents_folder();
void open_url(GtkWindow* parent, const std::string& url);
void clipboard_write(const std::string& text);
void clipboard_read(std::function<void(const std::string& text)> reply);

// printing.cpp
void print_with_dialog(GtkWindow* parent, WebKitWebView* view);
void print_to_pdf(WebKitWebView* view, const std::filesystem::path& path, DoneReply done);

}  // namespace nivakha::shell::gtk
