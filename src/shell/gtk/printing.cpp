// Printing through the web view: its print dialog, and a PDF written with
// fixed page settings and no dialog through GTK's "Print to File" printer.
#include <sys/stat.h>

#include <string>

#include "shell/gtk/parts.h"

namespace nivakha::shell::gtk {
namespace {

struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec modified {};
};

FileStamp stamp(const std::filesystem::path& path) {
  FileStamp s;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    s.exists = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified = st.st_mtim;
  }
  return s;
}

bool same_file_state(const FileStamp& a, const FileStamp& b) {
  return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
}

struct PdfJob {
  std::filesystem::path path;
  FileStamp before;
  std::string error;  // the system's message, when the print operation failed
  DoneReply done;
};

void on_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  auto* job = static_cast<PdfJob*>(data);
  job->error = error != nullptr && error->message != nullptr && *error->message ? error->message : "PrintToPdf failed";
}

// "finished" follows "failed" too, so the job ends here whatever happened.
void on_finished(WebKitPrintOperation* operation, gpointer data) {
  auto* job = static_cast<PdfJob*>(data);
  std::string error = job->error;
  if (error.empty()) {
    FileStamp after = stamp(job->path);
    // A print that reports success but left no new file behind did not write.
    if (!after.exists || after.size == 0 || same_file_state(job->before, after)) error = "PrintToPdf failed";
  }
  DoneReply done = std::move(job->done);
  delete job;
  g_object_unref(operation);
  done(error);
}

GtkPageSetup* a4_portrait_no_margins() {
  GtkPageSetup* setup = gtk_page_setup_new();
  GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
  gtk_page_setup_set_paper_size(setup, a4);
  gtk_paper_size_free(a4);
  gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_page_setup_set_top_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup, 0, GTK_UNIT_MM);
  return setup;
}

}  // namespace

void print_with_dialog(GtkWindow* parent, WebKitWebView* view) {
  struct Request {
    GtkWindow* parent;
    WebKitWebView* view;
  };
  // The dialog runs a loop of its own until it closes; starting it from an
  // idle callback lets the command answer at once.
  g_object_ref(view);
  g_idle_add_once(
      [](gpointer data) {
        auto* r = static_cast<Request*>(data);
        WebKitPrintOperation* operation = webkit_print_operation_new(r->view);
        webkit_print_operation_run_dialog(operation, r->parent);
        g_object_unref(operation);
        g_object_unref(r->view);
        delete r;
      },
      new Request{parent, view});
}

void print_to_pdf(WebKitWebView* view, const std::filesystem::path& path, DoneReply done) {
  GError* error = nullptr;
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
  if (uri == nullptr) {
    std::string message = error != nullptr ? error->message : "PrintToPdf failed";
    g_clear_error(&error);
    done(message);
    return;
  }

  GtkPrintSettings* settings = gtk_print_settings_new();
  // GTK names its file printer in the user's language, from its own texts.
  gtk_print_settings_set_printer(settings, g_dgettext("gtk30", "Print to File"));
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  gtk_print_settings_set_orientation(settings, GTK_PAGE_ORIENTATION_PORTRAIT);
  GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
  gtk_print_settings_set_paper_size(settings, a4);
  gtk_paper_size_free(a4);
  g_free(uri);

  GtkPageSetup* setup = a4_portrait_no_margins();
  WebKitPrintOperation* operation = webkit_print_operation_new(view);
  webkit_print_operation_set_print_settings(operation, settings);
  webkit_print_operation_set_page_setup(operation, setup);
  g_object_unref(settings);
  g_object_unref(setup);

  auto* job = new PdfJob{path, stamp(path), {}, std::move(done)};
  g_signal_connect(operation, "failed", G_CALLBACK(on_failed), job);
  g_signal_connect(operation, "finished", G_CALLBACK(on_finished), job);
  webkit_print_operation_print(operation);
}

}  // namespace nivakha::shell::gtk
