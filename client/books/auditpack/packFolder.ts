// Where a pack goes: the user chooses a folder (offered at the one chosen for the last pack, else
// the PDF folder, else Documents) and the pack gets a new folder of its own in it, named after the
// year and the organisation; a name already taken gets _2, _3 … The chosen folder is remembered.
import { systemConnection } from '../../data/connections';
import { chooseFolderDialog, createFolder, documentsFolder, pathSeparator } from '../../data/host';
import { readSetting, writeSetting } from '../../data/session';
import type { FinancialYear } from '../../data/types';
import { pdfFolderKey } from '../print/outputs';
import { joinPath } from '../print/paths';
import { packFolderName } from './packPlan';

export const packFolderKey = (userId: number) => `pack.folder.${userId}`;

const TAKEN = 'File exists';
const MAX_ATTEMPTS = 99;

/** The new folder's path and the separator of its host, or null when the user cancelled. */
export async function makePackFolder(
  userId: number,
  year: FinancialYear,
  shortName: string,
  title: string,
): Promise<{ folder: string; separator: string } | null> {
  const system = await systemConnection();
  const [separator, remembered, pdfFolder] = await Promise.all([
    pathSeparator(),
    readSetting(system, packFolderKey(userId)),
    readSetting(system, pdfFolderKey(userId)),
  ]);
  const start = remembered ?? pdfFolder ?? (await documentsFolder());
  const chosen = (await chooseFolderDialog({ title, defaultPath: start }))?.trim() ?? '';
  if (chosen === '') return null;
  for (let attempt = 1; ; attempt++) {
    const folder = joinPath(chosen, packFolderName(year, shortName, attempt), separator);
    try {
      await createFolder(folder);
    } catch (e) {
      if (e === TAKEN && attempt < MAX_ATTEMPTS) continue;
      throw e;
    }
    if (userId !== 0) {
      await writeSetting(system, packFolderKey(userId), chosen).catch((e: unknown) =>
        console.error('the audit pack folder was not remembered', e),
      );
    }
    return { folder, separator };
  }
}
