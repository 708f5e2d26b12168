// The options of a list of the schedule lines an account may stand on, shared by the statements
// screen's table of lines and the account dialog: a heading of several lines as a group of options,
// the account's usual line marked.
import { defaultLineOf, linesFor, SCHEDULE_HEADINGS, type ScheduleLine } from '../../data/scheduleLines';
import type { Account } from '../../data/types';
import { fill, type TextTable } from '../../text/catalogue';
import { scheduleLabelKey } from './lineText';

export function LineOptions({ t, account }: { t: TextTable; account: Pick<Account, 'code' | 'group'> }) {
  const allowed = new Set<string>(linesFor(account));
  const usual = defaultLineOf(account);
  const option = (line: ScheduleLine) => (
    <option key={line} value={line}>
      {line === usual ? fill(t.schUsual, { label: t[scheduleLabelKey(line)] }) : t[scheduleLabelKey(line)]}
    </option>
  );
  return SCHEDULE_HEADINGS.map((heading) => {
    const lines = (heading.lines as readonly ScheduleLine[]).filter((line) => allowed.has(line));
    if (lines.length === 0) return null;
    if (heading.lines.length === 1) return lines.map(option);
    return (
      <optgroup key={heading.id} label={t[scheduleLabelKey(heading.id)]}>
        {lines.map(option)}
      </optgroup>
    );
  });
}
