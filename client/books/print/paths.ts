// File paths of saved PDFs, joined and split with the host's own separator ("/" or "\").

/** The folder and the file name joined by one separator; on "\" hosts forward slashes become "\". */
export function joinPath(folder: string, name: string, separator: string): string {
  const base = separator === '\\' ? folder.replaceAll('/', '\\') : folder;
  if (base === '') return name;
  return base.endsWith(separator) ? base + name : base + separator + name;
}

/** The path with ".pdf" added unless it already ends so (in any case). */
export function withPdfExtension(path: string): string {
  return /\.pdf$/i.test(path) ? path : `${path}.pdf`;
}

/** The path with ".csv" added unless it already ends so (in any case). */
export function withCsvExtension(path: string): string {
  return /\.csv$/i.test(path) ? path : `${path}.csv`;
}

/**
 * The folder of a file path: everything before the last separator; the root itself when the only
 * separator is the first character (/x.pdf) or follows a drive letter (C:\x.pdf); null without one.
 */
export function folderOf(path: string, separator: string): string | null {
  const last = path.lastIndexOf(separator);
  if (last < 0) return null;
  const head = path.slice(0, last);
  if (head === '' || (separator === '\\' && /^[A-Za-z]:$/.test(head))) return path.slice(0, last + 1);
  return head;
}
