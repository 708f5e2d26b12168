// The organisation's choice of schedule line per account, kept in the books setting `schedule.map`
// (a JSON object of account code → line) so that a backup carries it. Like the `config.*` keys it
// is a presentation setting: written by a statement of its own and not audited.
import type { Connection } from '../connection';
import { readSetting } from '../session';
import { parseScheduleMap, SCHEDULE_MAP_KEY, type ScheduleLine, type ScheduleMap } from '../scheduleLines';

export async function readScheduleMap(books: Connection): Promise<Map<number, ScheduleLine>> {
  return parseScheduleMap(await readSetting(books, SCHEDULE_MAP_KEY));
}

/**
 * Sets one account's choice (`line`), or removes it (null), in one statement that changes only that
 * entry: choices written meanwhile for other accounts stay, and a stored value that is not a JSON
 * object is replaced by one.
 */
export async function writeScheduleChoice(
  books: Connection,
  code: number,
  line: ScheduleLine | null,
): Promise<void> {
  if (!Number.isSafeInteger(code) || code <= 0) throw new Error(`account code ${code} is not valid`);
  // The key and path are made from the code as a whole number (the channel binds numbers as reals).
  const path = `'$."' || CAST($2 AS INTEGER) || '"'`;
  const base = "CASE WHEN json_valid(value) AND json_type(value) = 'object' THEN value ELSE '{}' END";
  await books.execute(
    line === null
      ? `UPDATE setting SET value = json_remove(${base}, ${path}) WHERE key = $1`
      : `INSERT INTO setting (key, value) VALUES ($1, json_object(CAST(CAST($2 AS INTEGER) AS TEXT), $3)) ` +
          `ON CONFLICT (key) DO UPDATE SET value = json_set(${base}, ${path}, $3)`,
    line === null ? [SCHEDULE_MAP_KEY, code] : [SCHEDULE_MAP_KEY, code, line],
  );
}

/** Writes a whole map at once (a new organisation's ready chart); an empty map writes nothing. */
export async function writeScheduleMap(books: Connection, map: ScheduleMap): Promise<void> {
  if (map.size === 0) return;
  const object = Object.fromEntries([...map].map(([code, line]) => [String(code), line]));
  await books.execute(
    'INSERT INTO setting (key, value) VALUES ($1, $2) ON CONFLICT (key) DO UPDATE SET value = excluded.value',
    [SCHEDULE_MAP_KEY, JSON.stringify(object)],
  );
}
