// The start-up sequence: opens the system file and the default books file (the host upgrades each
// on open), moves users out of an older books file once, settles the organisation list and the
// name copies, reopens the organisation last used on this PC, logs a restore by its marker, and
// decides between first-run setup and sign-in. Any failure stops it with the failure's text; the
// start-up screen then offers to try again.
import { localTimestamp } from '../domain/dates';
import { type Connection, failureText } from '../data/connection';
import { booksConnection, systemConnection, useBooksFile as chooseBooksFile } from '../data/connections';
import { invoke, listen } from '../data/host';
import {
  dropBackupUnderWay,
  readRestoreMarker,
  settleBackupUnderWay,
  takeRestoreMarker,
} from '../data/ops/backups';
import { listOrganisationFiles } from '../data/ops/organisations';
import { countUsers } from '../data/ops/users';
import { moveUsersFromBooks, settleUsersAndFiles, usersToMove } from '../data/ops/userMove';
import { readSetting, setSessionUser, writeEvent } from '../data/session';
import type { Config, Lang } from './app';
import { type Appearance, parseLang, parseLook, parseSkin, parseTheme } from './appearance';
import { readConfig } from './config';
import { lastFileToReopen } from './rules';

export interface StartupResult {
  phase: 'setup' | 'signIn';
  lang: Lang;
  appearance: Appearance;
  config: Config;
  /** The restore marker when a restore happened before this start, else null. */
  restoredFrom: string | null;
}

export interface StartupHooks {
  /** The host announced an upgrade, or users are being moved: the screen says "updating". */
  onUpdating(): void;
  now?: () => Date;
}

export type StartupOutcome = { ok: true; result: StartupResult } | { ok: false; error: string };

export async function runStartup(hooks: StartupHooks): Promise<StartupOutcome> {
  const now = hooks.now ?? (() => new Date());
  let unsubscribe: (() => void) | null = null;
  try {
    unsubscribe = listen('db-upgrading', () => hooks.onUpdating());
  } catch {
    // Without the event the screen only says "starting" throughout.
  }
  try {
    return { ok: true, result: await steps(hooks, now) };
  } catch (e) {
    return { ok: false, error: failureText(e) };
  } finally {
    unsubscribe?.();
  }
}

async function steps(hooks: StartupHooks, now: () => Date): Promise<StartupResult> {
  // Step 2: the system file and the default books file (a retry starts from the default again).
  const defaultFile = await invoke<string>('database_file_name');
  await chooseBooksFile(defaultFile);
  const [system, books] = await Promise.all([systemConnection(), booksConnection()]);

  // Step 3: users kept in an older books file move to the system file once.
  if (await usersToMove(system, books)) {
    hooks.onUpdating();
    await moveUsersFromBooks(system, books, { file: defaultFile, at: localTimestamp(now()) });
  }

  // Steps 4 and 5: listed file, access for users without any, listed name, name copies.
  await settleUsersAndFiles(system, books, { file: defaultFile, at: localTimestamp(now()) });

  // Step 6: nobody is acting until someone signs in.
  await setSessionUser(null);

  // Step 7: the organisation opened last on this PC, when still listed and not archived.
  const reopen = lastFileToReopen(await readSetting(system, 'org.last'), await listOrganisationFiles(system));
  if (reopen !== null) await chooseBooksFile(reopen);
  const current = await booksConnection();

  // Step 8: a restore before this start is logged in the books it brought back. Those carry the
  // note of the backup that made them, which goes with it; other books settle a backup a crash
  // interrupted (a failure leaves the note for the next opening). The marker is taken only once the
  // entry is written, so a stop in between logs the restore on the next start instead of losing it.
  const restoredFrom = await readRestoreMarker();
  if (restoredFrom !== null) {
    if (!(await restoreLogged(current, restoredFrom))) {
      await writeEvent(current, {
        at: localTimestamp(now()),
        userId: null,
        action: 'restore',
        entity: 'database',
        entityId: null,
        data: { from: restoredFrom },
      });
    }
    await dropBackupUnderWay(current);
    await takeRestoreMarker();
  } else {
    await settleBackupUnderWay(current).catch(() => undefined);
  }

  // Steps 9 and 10.
  const [users, config, lang, theme, skin, look] = await Promise.all([
    countUsers(system),
    readConfig(current),
    readSetting(system, 'ui.lang'),
    readSetting(system, 'ui.theme'),
    readSetting(system, 'ui.skin'),
    readSetting(system, 'ui.look'),
  ]);
  return {
    phase: users === 0 ? 'setup' : 'signIn',
    lang: parseLang(lang),
    appearance: { theme: parseTheme(theme), skin: parseSkin(skin), look: parseLook(look) },
    config,
    restoredFrom,
  };
}

/**
 * Whether a start stopped after logging this restore and before taking its marker: the entry is then
 * the newest of the books, since the restored books end with the backup's own entries.
 */
async function restoreLogged(books: Connection, from: string): Promise<boolean> {
  const [last] = await books.select<{ action: string; entity: string; new_json: string | null }>(
    'SELECT action, entity, new_json FROM audit_log ORDER BY id DESC LIMIT 1',
  );
  if (last === undefined || last.action !== 'restore' || last.entity !== 'database' || last.new_json === null) {
    return false;
  }
  try {
    return (JSON.parse(last.new_json) as { from?: unknown }).from === from;
  } catch {
    return false;
  }
}
