// MANIFEST.txt of an audit pack: what the pack is (organisation, year and whether it is closed,
// when and by whom it was made, whether the access log is in it), each file with its size, and each
// file's SHA-256 in the form `sha256sum -c` reads. Every line but the checksums begins with "#",
// which sha256sum passes over, so the auditor can check the whole folder with that one command.
// Plain UTF-8 without a byte-order mark, lines ending in LF, as sha256sum expects. Pure.
import type { YearRecord } from '../../data/types';
import { displayDate } from '../../domain/dates';
import { fill, type TextTable } from '../../text/catalogue';

export const MANIFEST_NAME = 'MANIFEST.txt';

export interface PackFile {
  name: string;
  size: number;
  sha256: string;
}

export interface ManifestFacts {
  orgName: string;
  year: Pick<YearRecord, 'label' | 'start' | 'end' | 'status' | 'closedAt'>;
  /** Local timestamp YYYY-MM-DDTHH:MM:SS. */
  madeAt: string;
  madeBy: string;
  /** Whether the access log is in the pack; null where the program offers none. */
  accessLog: 'included' | 'leftOut' | null;
  files: readonly PackFile[];
}

/** One line of text as a comment: a line break inside would start a line sha256sum reads. */
const comment = (text: string) => `# ${text.replace(/[\r\n]+/g, ' ')}`.trimEnd();

export function manifestText(facts: ManifestFacts, t: TextTable): string {
  const { year, files } = facts;
  const lines = [
    comment(fill(t.manifestTitle, { org: facts.orgName })),
    comment(
      fill(t.manifestYear, { year: year.label, from: displayDate(year.start), to: displayDate(year.end) }),
    ),
    comment(
      year.status === 'closed'
        ? fill(t.manifestClosed, { date: year.closedAt ? displayDate(year.closedAt.slice(0, 10)) : '–' })
        : t.manifestOpen,
    ),
    comment(
      fill(t.manifestMade, {
        date: displayDate(facts.madeAt.slice(0, 10)),
        time: facts.madeAt.slice(11, 19),
        name: facts.madeBy.trim() || '—',
      }),
    ),
  ];
  if (facts.accessLog) lines.push(comment(facts.accessLog === 'included' ? t.packLogIn : t.packLogOut));
  lines.push(comment(fill(t.manifestFiles, { n: files.length })), '#');
  const width = Math.max(0, ...files.map((f) => String(f.size).length));
  for (const f of files) lines.push(`# ${String(f.size).padStart(width)}  ${f.name}`);
  lines.push('#');
  for (const f of files) lines.push(`${f.sha256}  ${f.name}`);
  return `${lines.join('\n')}\n`;
}
