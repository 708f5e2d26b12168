// Backups: of the organisation in view to a chosen folder ("Back up now"), of several organisations
// at once, and the automatic copies of every organisation opened in the session when the window
// closes, pruned to the newest 30 of each. Each backup copies the books file and the system file
// with VACUUM INTO, which the host writes whole or not at all.
//
// `backup.lastAt` stays honest: the books carry the new date before the copy (so the copy carries
// it), a note of the backup under way names the date before it and the copy's path, and the note
// goes once the copy is whole and its `backup` entry is in the books' log: a backup counts only
// then. A failure before that puts the date before back; a crash, or a failure to put the date
// back, leaves the note, which the next opening of the books settles (data/ops/backups.ts).
import { may } from '../auth/permissions';
import { backupFileName, newBackupKey, pruneAutoBackups, systemCompanion } from '../data/backupNames';
import { type Connection, failureText } from '../data/connection';
import { checkedConnections, openOtherBooks, systemConnection } from '../data/connections';
import {
  backupDir,
  backupStamp,
  beginBackup,
  deleteAutoBackup,
  finishBackup,
  joinPath,
  listBackups,
  mirroredTrustKeys,
  readTrustKey,
  settleBackupUnderWay,
  TRUST_KEY,
  trustKeyOfFile,
  undoBackup,
  vacuumInto,
} from '../data/ops/backups';
import { listAccess, listOrganisationFiles, organisationNumber } from '../data/ops/organisations';
import { readProfile } from '../data/ops/profile';
import { listUsers } from '../data/ops/users';
import { mirrorUsers } from '../data/ops/userMove';
import { writeEvent, writeSetting } from '../data/session';
import { localTimestamp } from '../domain/dates';
import type { Role } from '../auth/roles';
import { type BackupProgress, backupRuns } from './backupRuns';
import { track } from './closeWork';
import { organisationName, shortNameOf } from './rules';
import type { Lang } from '../text/catalogue';

/** Who asks for a backup: the signed-in user and the role that counts where they ask. */
export interface Actor {
  id: number;
  role: Role;
  active: boolean;
}

export type BackupRefusal =
  { kind: 'notAllowed' } | { kind: 'folderRequired' } | { kind: 'failed'; error: string };
export type BackupNowOutcome = { kind: 'ok'; path: string; folder: string } | BackupRefusal;
export type BackupSeveralOutcome =
  | { kind: 'ok'; paths: string[]; folder: string }
  | BackupRefusal
  /** Every copy is whole, but the entries of these organisations failed: their backups do not count. */
  | { kind: 'notRecorded'; names: string[]; error: string };

/** The folder setting of the system file: the folder chosen last for a backup made by hand. */
export const BACKUP_FOLDER_KEY = 'backup.folder';

/**
 * The backup key of a books file: its own `backup.trustKey`, else the system file's mirror of it,
 * whichever is valid first; dropped when another listed organisation already has it in the system
 * file (a copied books file), and made afresh when none remains. Stored in both places where it
 * differs.
 */
export async function backupKeyFor(
  file: string,
  books: Connection,
  system: Connection,
  makeKey: () => string = newBackupKey,
): Promise<string> {
  const [own, mirrored, listed] = await Promise.all([
    readTrustKey(books),
    mirroredTrustKeys(system),
    listOrganisationFiles(system),
  ]);
  let key = own ?? mirrored.get(file) ?? null;
  if (key !== null && listed.some((f) => f.file !== file && mirrored.get(f.file) === key)) key = null;
  key ??= makeKey();
  if (own !== key) await writeSetting(books, TRUST_KEY, key);
  if (mirrored.get(file) !== key) await writeSetting(system, trustKeyOfFile(file), key);
  return key;
}

/** What a backup file of these books is named by: the organisation's number and short name. */
async function namePartsOf(file: string, books: Connection) {
  return { number: organisationNumber(file), short: shortNameOf(await readProfile(books)) };
}

/** The copies of one backup: the books at `path`, then the system file beside it. */
async function copyBoth(books: Connection, system: Connection, path: string): Promise<void> {
  await vacuumInto(books, path);
  await vacuumInto(system, systemCompanion(path));
}

function refusalOf(actor: Actor, folder: string, allowed: boolean): BackupRefusal | null {
  if (!actor.active || !allowed) return { kind: 'notAllowed' };
  if (folder.trim() === '') return { kind: 'folderRequired' };
  return null;
}

/**
 * "Back up now": the organisation in view to `folder`, as `NNN-<short>-<stamp>.db` with its
 * `.system.db`, an audit row `backup` in its books and `backup.lastAt` = now. Ignored (null) while
 * another backup runs.
 */
export function backupNow(input: {
  actor: Actor;
  folder: string;
  now?: Date;
}): Promise<BackupNowOutcome | null> {
  const refused = refusalOf(input.actor, input.folder, may(input.actor.role, 'backup.manage'));
  if (refused) return Promise.resolve(refused);
  return track(
    backupRuns.run('now', () => backupOpenOrganisation(input.actor, input.folder.trim(), input.now)),
  );
}

async function backupOpenOrganisation(
  actor: Actor,
  folder: string,
  now = new Date(),
): Promise<BackupNowOutcome> {
  let books: Connection;
  let system: Connection;
  let file: string;
  try {
    ({ books, system, file } = await checkedConnections());
    await settleBackupUnderWay(books);
    // Every backup carries the key, so that a restore can know its own books after a rename.
    await backupKeyFor(file, books, system).catch(() => undefined);
  } catch (e) {
    return { kind: 'failed', error: failureText(e) };
  }
  const at = localTimestamp(now);
  let path: string;
  let previous: string | null;
  try {
    const parts = await namePartsOf(file, books);
    path = joinPath(folder, backupFileName({ auto: false, key: null, stamp: backupStamp(at), ...parts }));
    previous = await beginBackup(books, path, at);
  } catch (e) {
    return { kind: 'failed', error: failureText(e) };
  }
  try {
    await copyBoth(books, system, path);
  } catch (e) {
    await undoBackup(books, previous).catch(() => undefined);
    return { kind: 'failed', error: failureText(e) };
  }
  try {
    await writeEvent(books, {
      at,
      userId: actor.id,
      action: 'backup',
      entity: 'database',
      entityId: null,
      data: { path, system: systemCompanion(path) },
    });
  } catch (e) {
    // Without its entry the backup does not count: the date from before comes back. Should that
    // fail too, the note stays, and the next opening finds no entry naming the copy.
    await undoBackup(books, previous).catch(() => undefined);
    return { kind: 'failed', error: failureText(e) };
  }
  await finishBackup(books).catch(() => undefined);
  return { kind: 'ok', path, folder };
}

/** The organisations of one run over several, as the caller chose them. */
export interface ChosenOrganisation {
  file: string;
  /** The name the progress line shows. */
  name: string;
}

/**
 * Backs up the chosen organisations to `folder`, one after another, each books file under its own
 * name, with one copy of the system file beside the first. The actor must be an active user and
 * `admin` in every one; the list must not be empty, repeat an organisation, or hold one that is
 * not listed or is archived. Ignored (null) while another backup runs.
 */
export function backupSeveral(input: {
  actor: Actor;
  chosen: readonly ChosenOrganisation[];
  folder: string;
  now?: Date;
}): Promise<BackupSeveralOutcome | null> {
  return track(backupRuns.run('several', (progress) => runSeveral(input, progress)));
}

async function runSeveral(
  input: { actor: Actor; chosen: readonly ChosenOrganisation[]; folder: string; now?: Date },
  progress: (p: BackupProgress) => void,
): Promise<BackupSeveralOutcome> {
  const { actor, chosen } = input;
  const folder = input.folder.trim();
  let system: Connection;
  let allChosen: boolean;
  try {
    system = await systemConnection();
    const [users, files, access] = await Promise.all([
      listUsers(system),
      listOrganisationFiles(system),
      listAccess(system),
    ]);
    const files_ = new Set(chosen.map((c) => c.file));
    const listed = (file: string) => files.find((f) => f.file === file && !f.archived);
    const adminIn = (file: string) =>
      access.some(
        (a) =>
          a.userId === actor.id && a.active && a.role === 'admin' && a.organisationId === listed(file)?.id,
      );
    const allowed =
      users.some((u) => u.id === actor.id && u.active) &&
      chosen.length > 0 &&
      files_.size === chosen.length &&
      chosen.every((c) => listed(c.file) !== undefined && adminIn(c.file));
    const refused = refusalOf(actor, folder, allowed);
    if (refused) return refused;
    allChosen = files.filter((f) => !f.archived).every((f) => files_.has(f.file));

    const opened: { chosen: ChosenOrganisation; books: Connection }[] = [];
    try {
      for (const c of chosen)
        opened.push({ chosen: c, books: await openOtherBooks(c.file, { existing: true }) });
      return await copySeveral(
        opened,
        system,
        users,
        folder,
        allChosen,
        input.now ?? new Date(),
        actor,
        progress,
      );
    } finally {
      for (const { books } of opened) await books.close().catch(() => undefined);
    }
  } catch (e) {
    return { kind: 'failed', error: failureText(e) };
  }
}

async function copySeveral(
  opened: readonly { chosen: ChosenOrganisation; books: Connection }[],
  system: Connection,
  users: Awaited<ReturnType<typeof listUsers>>,
  folder: string,
  allChosen: boolean,
  now: Date,
  actor: Actor,
  progress: (p: BackupProgress) => void,
): Promise<BackupSeveralOutcome> {
  const at = localTimestamp(now);
  const runs: { books: Connection; path: string; previous: string | null }[] = [];
  try {
    for (const { chosen, books } of opened) {
      await mirrorUsers(books, users);
      await settleBackupUnderWay(books);
      const parts = await namePartsOf(chosen.file, books);
      const path = joinPath(
        folder,
        backupFileName({ auto: false, key: null, stamp: backupStamp(at), ...parts }),
      );
      runs.push({ books, path, previous: await beginBackup(books, path, at) });
    }
    for (const [i, run] of runs.entries()) {
      progress({ n: i + 1, total: runs.length, name: opened[i]!.chosen.name });
      await vacuumInto(run.books, run.path);
    }
    await vacuumInto(system, systemCompanion(runs[0]!.path));
  } catch (e) {
    for (const run of runs) await undoBackup(run.books, run.previous).catch(() => undefined);
    return { kind: 'failed', error: failureText(e) };
  }
  // Each organisation's backup counts only with its entry; those whose entry failed go back.
  const notRecorded: string[] = [];
  let failure: string | null = null;
  for (const [i, run] of runs.entries()) {
    try {
      await writeEvent(run.books, {
        at,
        userId: actor.id,
        action: 'backup',
        entity: 'database',
        entityId: null,
        data: { path: run.path, all: allChosen },
      });
    } catch (e) {
      failure ??= failureText(e);
      notRecorded.push(opened[i]!.chosen.name);
      await undoBackup(run.books, run.previous).catch(() => undefined);
      continue;
    }
    await finishBackup(run.books).catch(() => undefined);
  }
  if (failure !== null) return { kind: 'notRecorded', names: notRecorded, error: failure };
  return { kind: 'ok', paths: runs.map((r) => r.path), folder };
}

/**
 * The automatic copy of one organisation into the program's backup folder, as
 * `auto-NNN-k<key>-<short>-<stamp>.db` with its `.system.db` (without the key when it could not be
 * had); then the folder is pruned. No audit row; `backup.lastAt` is not touched. Returns the path.
 */
export async function autoBackup(file: string, now = new Date()): Promise<string> {
  const system = await systemConnection();
  const books = await openOtherBooks(file, { existing: true });
  try {
    const key = await backupKeyFor(file, books, system).catch(() => null);
    const parts = await namePartsOf(file, books);
    const path = joinPath(
      await backupDir(),
      backupFileName({ auto: true, key, stamp: backupStamp(localTimestamp(now)), ...parts }),
    );
    await copyBoth(books, system, path);
    await pruneAutomaticCopies(path);
    return path;
  } finally {
    await books.close().catch(() => undefined);
  }
}

/** Deletes the automatic copies beyond the newest 30 of each organisation; single failures are ignored. */
export async function pruneAutomaticCopies(justWritten: string | null): Promise<void> {
  for (const path of pruneAutoBackups(await listBackups(null), justWritten)) {
    await deleteAutoBackup(path).catch(() => undefined);
  }
}

/**
 * The close-time copies: one organisation after another, with the progress line; every failure is
 * swallowed, since the window must close.
 */
export async function closeTimeCopies(files: readonly string[], lang: Lang, now = new Date()): Promise<void> {
  await backupRuns.run('close', async (progress) => {
    let names = new Map<string, string>();
    try {
      const listed = await listOrganisationFiles(await systemConnection());
      names = new Map(listed.map((f) => [f.file, organisationName(lang, f)]));
    } catch {
      // The progress line then names the files.
    }
    for (const [i, file] of files.entries()) {
      progress({ n: i + 1, total: files.length, name: names.get(file) || file });
      await autoBackup(file, now).catch(() => undefined);
    }
  });
}
