// Writing one account's schedule line into the open books, and the choices as they are after it.
import { booksConnection } from '../../data/connections';
import { writeScheduleChoice } from '../../data/ops/scheduleMap';
import { type ScheduleLine, type ScheduleMap, storedChoice } from '../../data/scheduleLines';
import type { Account } from '../../data/types';

/** The choices with `account` standing on `line`: none kept for it when that is its usual line. */
export function withLine(
  map: ScheduleMap,
  account: Pick<Account, 'code' | 'group'>,
  line: ScheduleLine,
): ScheduleMap {
  const next = new Map(map);
  const chosen = storedChoice(account, line);
  if (chosen === null) next.delete(account.code);
  else next.set(account.code, chosen);
  return next;
}

/** Whether standing `account` on `line` changes what the books keep. */
export function lineChanges(
  map: ScheduleMap,
  account: Pick<Account, 'code' | 'group'>,
  line: ScheduleLine,
): boolean {
  return (map.get(account.code) ?? null) !== storedChoice(account, line);
}

export async function writeLine(account: Pick<Account, 'code' | 'group'>, line: ScheduleLine): Promise<void> {
  await writeScheduleChoice(await booksConnection(), account.code, storedChoice(account, line));
}
