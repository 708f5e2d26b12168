// Help topics and the catalogue keys of their texts. A topic's keys are built from its stem:
// help + stem + Title / Body / Example / Who, and for a section help + stem + Section id + Title / Body.
import { isTextKey, type TextKey } from './catalogue';

interface TopicRow {
  readonly stem: string;
  readonly example: boolean;
  readonly who: boolean;
  readonly sections: readonly string[];
}

function topic(
  stem: string,
  has: { example?: boolean; who?: boolean } = {},
  sections: string[] = [],
): TopicRow {
  return { stem, example: has.example ?? false, who: has.who ?? false, sections };
}

export const helpTopics = {
  pageHome: topic('PageHome', {}, ['customize']),
  pageAdminHome: topic('PageAdminHome', {}, [
    'overview',
    'trusts',
    'users',
    'contacts',
    'backup',
    'settings',
  ]),
  pageEntry: topic('PageEntry', { example: true, who: true }),
  pageDay: topic('PageDay', { who: true }, ['all', 'cash', 'bank', 'transfer']),
  pageLedger: topic('PageLedger', { example: true }),
  pageStmt: topic('PageStmt', {}, ['ie', 'bs', 'tb', 's8', 's9', 'rp', 'schMap']),
  pageAcc: topic('PageAcc', { who: true }),
  pageYear: topic('PageYear', { who: true }),
  pageSet: topic('PageSet', {}, [
    'backup',
    'org',
    'contacts',
    'users',
    'config',
    'history',
    'appearance',
    'about',
  ]),
  pageLogin: topic('PageLogin'),
  pageSetup: topic('PageSetup'),
  editEntry: topic('EditEntry', { who: true }),
  restore: topic('Restore', { who: true }),
  resetPin: topic('ResetPin', { who: true }),
  recoveryNew: topic('RecoveryNew'),
  closeYear: topic('CloseYear'),
  addYear: topic('AddYear', { who: true }),
  notices: topic('Notices'),
  dashToday: topic('DashToday', { example: true }),
  dashCash: topic('DashCash'),
  dashYear: topic('DashYear'),
  dashChart: topic('DashChart'),
  dashActions: topic('DashActions'),
  dashTopHeads: topic('DashTopHeads'),
  dashLargest: topic('DashLargest'),
  dashYearEnd: topic('DashYearEnd'),
  entryPreview: topic('EntryPreview', { example: true }),
  yearChecks: topic('YearChecks'),
  yearClosed: topic('YearClosed', { who: true }),
  backupUsb: topic('BackupUsb', { who: true }),
  restoreCard: topic('RestoreCard', { who: true }),
  autoBackups: topic('AutoBackups'),
  trustDetails: topic('TrustDetails'),
  contacts: topic('Contacts', { who: true }),
  users: topic('Users'),
  recoveryCard: topic('RecoveryCard', { who: true }),
} as const satisfies Record<string, TopicRow>;

export type HelpTopic = keyof typeof helpTopics;

/** The organisation screens of the frame. */
export type OrgScreen = 'home' | 'entry' | 'day' | 'ledger' | 'stmt' | 'acc' | 'year' | 'set';

/** The topic the header's help button opens on each organisation screen. */
export const screenHelpTopic: Readonly<Record<OrgScreen, HelpTopic>> = {
  home: 'pageHome',
  entry: 'pageEntry',
  day: 'pageDay',
  ledger: 'pageLedger',
  stmt: 'pageStmt',
  acc: 'pageAcc',
  year: 'pageYear',
  set: 'pageSet',
};

/** The topic of the all-organisations home. */
export const adminHomeHelpTopic: HelpTopic = 'pageAdminHome';

export interface HelpSectionKeys {
  readonly id: string;
  readonly title: TextKey;
  readonly body: TextKey;
}

export interface HelpKeys {
  readonly title: TextKey;
  readonly body: TextKey;
  readonly example?: TextKey;
  readonly who?: TextKey;
  readonly sections: readonly HelpSectionKeys[];
}

function key(name: string): TextKey {
  if (!isTextKey(name)) throw new Error(`help text missing from the catalogue: ${name}`);
  return name;
}

function capitalised(id: string): string {
  return id.charAt(0).toUpperCase() + id.slice(1);
}

/** The catalogue keys of a topic's texts, sections in table order. */
export function helpKeys(topicId: HelpTopic): HelpKeys {
  const row: TopicRow = helpTopics[topicId];
  const stem = `help${row.stem}`;
  return {
    title: key(`${stem}Title`),
    body: key(`${stem}Body`),
    ...(row.example ? { example: key(`${stem}Example`) } : {}),
    ...(row.who ? { who: key(`${stem}Who`) } : {}),
    sections: row.sections.map((id) => ({
      id,
      title: key(`${stem}${capitalised(id)}Title`),
      body: key(`${stem}${capitalised(id)}Body`),
    })),
  };
}

export interface PlacedSection extends HelpSectionKeys {
  /** The section the user is in: shown first, highlighted and tagged helpYouAreHere. */
  readonly here: boolean;
}

/**
 * The sections of a topic in the order the help page shows them: the one the screen published
 * first, then the others in table order. A published id the topic does not have changes nothing.
 */
export function sectionsInOrder(topicId: HelpTopic, current?: string): PlacedSection[] {
  const sections = helpKeys(topicId).sections.map((s) => ({ ...s, here: s.id === current }));
  return [...sections.filter((s) => s.here), ...sections.filter((s) => !s.here)];
}

export type HelpBlock =
  | { readonly kind: 'paragraph'; readonly text: string }
  | { readonly kind: 'list'; readonly items: readonly string[] };

const bullet = '• ';

/**
 * Splits a long text into paragraphs and bulleted lists: a blank line separates paragraphs, and a
 * line starting "• " is an item of a list. Lines of one paragraph are joined by a line break.
 */
export function helpBlocks(source: string): HelpBlock[] {
  const blocks: HelpBlock[] = [];
  for (const chunk of source.split(/\n[ \t]*\n/)) {
    let lines: string[] = [];
    let items: string[] = [];
    const flushLines = () => {
      if (lines.length > 0) blocks.push({ kind: 'paragraph', text: lines.join('\n') });
      lines = [];
    };
    const flushItems = () => {
      if (items.length > 0) blocks.push({ kind: 'list', items });
      items = [];
    };
    for (const line of chunk.split('\n')) {
      if (line.trim() === '') continue;
      if (line.startsWith(bullet)) {
        flushLines();
        items.push(line.slice(bullet.length));
      } else {
        flushItems();
        lines.push(line);
      }
    }
    flushLines();
    flushItems();
  }
  return blocks;
}
