// Saving a report as a CSV file where the user chooses: proposed under the report's PDF name with
// ".csv", in the folder this user last saved a CSV in (else their PDF folder, else Documents), and
// written by the host whole or not at all.
import { systemConnection } from '../../data/connections';
import { documentsFolder, pathSeparator, saveFileDialog, writeTextFile } from '../../data/host';
import { readSetting, writeSetting } from '../../data/session';
import type { Report } from '../../state/report';
import { pdfFolderKey } from '../print/outputs';
import { folderOf, joinPath, withCsvExtension } from '../print/paths';
import { type CsvWords, reportCsvInSlices } from './csv';

/** The system setting that remembers the folder a user last saved a CSV in. */
export const csvFolderKey = (userId: number) => `csv.folder.${userId}`;

/** Resolves with the path written, or null when the user cancelled; rejects with the failure text. */
export async function saveReportCsv(
  userId: number,
  report: Report,
  fileName: string,
  words: CsvWords,
): Promise<string | null> {
  const system = await systemConnection();
  const [separator, remembered, pdfFolder] = await Promise.all([
    pathSeparator(),
    readSetting(system, csvFolderKey(userId)),
    readSetting(system, pdfFolderKey(userId)),
  ]);
  const folder = remembered ?? pdfFolder ?? (await documentsFolder());
  const chosen = await saveFileDialog({
    defaultPath: joinPath(folder, fileName, separator),
    filters: [{ name: 'CSV', extensions: ['csv'] }],
  });
  if (chosen === null || chosen === '') return null;
  const path = withCsvExtension(chosen);
  await writeTextFile(path, await reportCsvInSlices(report, words));
  const savedIn = folderOf(path, separator);
  if (savedIn !== null && userId !== 0) {
    // The file is written: a folder that cannot be remembered only means another is proposed next time.
    await writeSetting(system, csvFolderKey(userId), savedIn).catch((e: unknown) =>
      console.error('the CSV folder was not remembered', e),
    );
  }
  return path;
}
