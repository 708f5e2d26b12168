// Getting the prepared pages out of the window: to a printer through the host's print dialog, or
// straight into a PDF file at a path the user chose, in the folder this user last saved one.
import { systemConnection } from '../../data/connections';
import { documentsFolder, pathSeparator, printWindow, saveFileDialog, savePdf } from '../../data/host';
import { readSetting, writeSetting } from '../../data/session';
import { folderOf, joinPath, withPdfExtension } from './paths';
import { pageWords } from './pdfWords';

/** The system setting that remembers the folder a user last saved a PDF in. */
export const pdfFolderKey = (userId: number) => `pdf.folder.${userId}`;

/**
 * Prints the window under `documentName` (the print dialog suggests it as the file name). The
 * title is not put back here: the host answers before the dialog closes, so the preview puts it
 * back when it closes. When the host cannot print, the web view's own print is used.
 */
export async function printPages(documentName: string): Promise<void> {
  document.title = documentName;
  try {
    await printWindow();
  } catch {
    window.print();
  }
}

/**
 * Asks where to save the PDF (proposing `fileName` in the user's last folder, else Documents) and
 * writes the pages built into `pages`; the window's title is `title` while it is written. Resolves
 * with the path written, or null when the user cancelled; rejects with the failure text.
 */
export async function savePagesAsPdf(
  userId: number,
  fileName: string,
  title: string,
  pages: Node,
): Promise<string | null> {
  const system = await systemConnection();
  const [separator, remembered] = await Promise.all([
    pathSeparator(),
    readSetting(system, pdfFolderKey(userId)),
  ]);
  const folder = remembered ?? (await documentsFolder());
  const chosen = await saveFileDialog({
    defaultPath: joinPath(folder, fileName, separator),
    filters: [{ name: 'PDF', extensions: ['pdf'] }],
  });
  if (chosen === null || chosen === '') return null;
  const path = withPdfExtension(chosen);
  const kept = document.title;
  document.title = title;
  try {
    await savePdf(path, pageWords(pages));
  } finally {
    document.title = kept;
  }
  const savedIn = folderOf(path, separator);
  if (savedIn !== null && userId !== 0) {
    // The file is written: a folder that cannot be remembered only means Documents is proposed next time.
    await writeSetting(system, pdfFolderKey(userId), savedIn).catch((e: unknown) =>
      console.error('the PDF folder was not remembered', e),
    );
  }
  return path;
}
