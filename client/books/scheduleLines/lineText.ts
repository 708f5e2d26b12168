// The schedule lines as the screens name them: the label of a heading or a line, a line named with
// its heading, and the schedule a side belongs to.
import {
  SCHEDULE_HEADINGS,
  type ScheduleHeadingId,
  type ScheduleLine,
  type ScheduleSide,
} from '../../data/scheduleLines';
import type { TextKey, TextTable } from '../../text/catalogue';

/** The catalogue key of a heading's or a line's label: schCorpus, schLoansFromTrustees, … */
export function scheduleLabelKey(id: ScheduleHeadingId | ScheduleLine): TextKey {
  return `sch${id[0]?.toUpperCase()}${id.slice(1)}` as TextKey;
}

/** "Schedule VIII" or "Schedule IX". */
export function scheduleName(t: TextTable, side: ScheduleSide): string {
  return side === 'fundsAndLiabilities' || side === 'propertyAndAssets' ? t.s8 : t.s9;
}

/** A line named with its heading when the heading holds several: "Loans (secured or unsecured) – From trustees". */
export function lineText(t: TextTable, line: ScheduleLine): string {
  const heading = SCHEDULE_HEADINGS.find((h) => (h.lines as readonly string[]).includes(line));
  const own = t[scheduleLabelKey(line)];
  return heading && heading.lines.length > 1 ? `${t[scheduleLabelKey(heading.id)]} – ${own}` : own;
}
