// The PC part of the all-organisations home, read from the system file before the organisations: the
// notices about this PC (with no year and no backup checks), a summary of the users, and what each
// organisation's row needs from the PC (its active contacts, the user's dismissed reminders).
import { pinWait } from '../auth/waits';
import { systemConnection } from '../data/connections';
import { listAccess, listOrganisationFiles } from '../data/ops/organisations';
import type { Access, OrganisationFile } from '../data/types';
import type { Organisation } from '../state/app';
import { activeContactCounts, folderBytesFor, readPcFacts, readUserLists } from './attention/attentionFacts';
import { attentionList, type AttentionUser, type Notice } from './attention/attentionList';
import type { RowContext } from './organisationRows';

export interface UsersSummary {
  active: number;
  /** Names of active users who must wait after wrong PINs now. */
  waiting: string[];
  /** Names of active users who still have a temporary PIN. */
  temporaryPin: string[];
  /** Names of active users without active access to any organisation that is not archived. */
  noAccess: string[];
}

export function usersSummary(
  users: readonly (AttentionUser & { id: number })[],
  access: readonly Access[],
  files: readonly OrganisationFile[],
  now: Date,
): UsersSummary {
  const live = new Set(files.filter((f) => !f.archived).map((f) => f.id));
  const withAccess = new Set(
    access.filter((a) => a.active && live.has(a.organisationId)).map((a) => a.userId),
  );
  const active = users.filter((u) => u.active);
  return {
    active: active.length,
    waiting: active.filter((u) => pinWait(u.history, now).waitSeconds > 0).map((u) => u.name),
    temporaryPin: active.filter((u) => u.mustChangePin).map((u) => u.name),
    noAccess: active.filter((u) => !withAccess.has(u.id)).map((u) => u.name),
  };
}

/** Every name the summary calls out, each counted once per list. */
export function attentionCount(summary: UsersSummary): number {
  return summary.waiting.length + summary.temporaryPin.length + summary.noAccess.length;
}

export interface PcPart {
  notices: Notice[];
  users: UsersSummary;
  contextOf: (organisation: Organisation) => RowContext;
}

export async function readPcPart(userId: number, mayManageBackups: boolean, now: Date): Promise<PcPart> {
  const system = await systemConnection();
  const [facts, lists, counts, access, files, folder] = await Promise.all([
    readPcFacts(system),
    readUserLists(system, userId),
    activeContactCounts(system),
    listAccess(system),
    listOrganisationFiles(system),
    folderBytesFor(mayManageBackups),
  ]);
  const notices = attentionList({
    now,
    year: null,
    tbDifference: 0,
    outsideYear: 0,
    cashBelowZero: null,
    backupLastAt: null,
    recoveryCode: facts.recoveryCode,
    years: [],
    users: facts.users,
    activeContacts: 1,
    contactsDismissed: true,
    file: '',
    backupFolderBytes: folder,
  }).filter((n) => n.scope === 'pc');
  return {
    notices,
    users: usersSummary(facts.users, access, files, now),
    contextOf: (organisation) => ({
      activeContacts: counts.get(organisation.id) ?? 0,
      dismissed: lists.dismissed,
    }),
  };
}
