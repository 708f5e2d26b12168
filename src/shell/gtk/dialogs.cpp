// Native file dialogs, the Documents folder, the default browser and the
// clipboard.
#include <string>

#include "lib/errors.h"
#include "shell/gtk/parts.h"

namespace nivakha::shell::gtk {
namespace {

// "*.pdf" as a pattern that also matches "REPORT.PDF".
std::string any_case_pattern(const std::string& extension) {
  // Each letter becomes a bracket class holding both cases, and other characters stay as they are:
  // "pdf" gives "*.[pP][dD][fF]".
  std::string pattern = "*.";
  for (char c : extension) {
    if (g_ascii_isalpha(c)) {
      pattern += '[';
      pattern += g_ascii_tolower(c);
      pattern += g_ascii_toupper(c);
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

// A heap box that carries the reply through the signal's gpointer; on_response deletes it.
struct Pending {
  PathReply reply;
};

void on_response(GtkNativeDialog* native, gint response, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  // Stays empty when the dialog is cancelled or gives no file name.
  std::optional<std::string> path;
  if (response == GTK_RESPONSE_ACCEPT) {
    gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(native));
    if (file != nullptr) path = file;
    g_free(file);
  }
  // The reply is moved out before the box is deleted, and it is called only after both the box and
  // the dialog's reference are released.
  PathReply reply = std::move(pending->reply);
  delete pending;
  g_object_unref(native);
  reply(path);
}

}  // namespace

void run_file_dialog(GtkWindow* parent, GtkFileChooserAction action, const FileDialog& dialog, PathReply reply) {
  // The caller's title is used when there is one; otherwise the title follows the action.
  const char* title = !dialog.title.empty()                             ? dialog.title.c_str()
                      : action == GTK_FILE_CHOOSER_ACTION_SAVE          ? "Save"
                      : action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER ? "Choose a folder"
                                                                        : "Open";
  GtkFileChooserNative* native = gtk_file_chooser_native_new(title, parent, action, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  // When saving, GTK asks before replacing an existing file.
  if (action == GTK_FILE_CHOOSER_ACTION_SAVE) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);

  if (!dialog.default_path.empty()) {
    const std::string& p = dialog.default_path;
    // A folder opens the dialog there. Otherwise the path is split into folder and name: saving
    // proposes the name, and opening selects the file only if it exists.
    if (g_file_test(p.c_str(), G_FILE_TEST_IS_DIR)) {
      gtk_file_chooser_set_current_folder(chooser, p.c_str());
    } else {
      gchar* folder = g_path_get_dirname(p.c_str());
      gchar* name = g_path_get_basename(p.c_str());
      if (g_file_test(folder, G_FILE_TEST_IS_DIR)) gtk_file_chooser_set_current_folder(chooser, folder);
      if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
        gtk_file_chooser_set_current_name(chooser, name);
      } else if (g_file_test(p.c_str(), G_FILE_TEST_EXISTS)) {
        gtk_file_chooser_set_filename(chooser, p.c_str());
      }
      g_free(folder);
      g_free(name);
    }
  }
  for (const FileFilter& f : dialog.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    // Each extension adds its own case-insensitive pattern to the filter.
    for (const std::string& e : f.extensions) gtk_file_filter_add_pattern(filter, any_case_pattern(e).c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }

  // The dialog does not block, and the reply comes later through on_response.
  g_signal_connect(native, "response", G_CALLBACK(on_response), new Pending{std::move(reply)});
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

std::string documents_folder() {
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  // Falls back to the home folder when no Documents folder is configured.
  return documents != nullptr ? documents : g_get_home_dir();
}

void open_url(GtkWindow* parent, const std::string& url) {
  GError* error = nullptr;
  if (!gtk_show_uri_on_window(parent, url.c_str(), GDK_CURRENT_TIME, &error)) {
    // Uses GTK's own message when it gave one, and otherwise a plain message naming the URL.
    std::string message = error != nullptr ? error->message : "could not open " + url;
    g_clear_error(&error);
    throw CommandError(message);
  }
}

void clipboard_write(const std::string& text) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_set_text(clipboard, text.data(), static_cast<gint>(text.size()));
  // Asks a clipboard manager to keep the text after the program exits.
  gtk_clipboard_store(clipboard);
}

void clipboard_read(std::function<void(const std::string& text)> reply) {
  using Reply = std::function<void(const std::string&)>;
  // The reply is boxed on the heap for the C callback, which calls it once (with an empty string
  // when there is no text) and then deletes it.
  gtk_clipboard_request_text(
      gtk_clipboard_get(GDK_SELECTION_CLIPBOARD),
      [](GtkClipboard*, const gchar* text, gpointer data) {
        auto* r = static_cast<Reply*>(data);
        (*r)(text != nullptr ? text : "");
        delete r;
      },
      new Reply(std::move(reply)));
}

}  // namespace nivakha::shell::gtk
