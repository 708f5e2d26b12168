// The baseline of the load benchmarks: Debian's sqlite3 shell running the very statements the data
// layer sent for one load of the year's books (recorded while it ran), with JSON output, on the
// same file. The shell's own timer gives the time of each statement; one call is one load.

import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

/** A statement as the data layer sent it with `db_select`. */
export interface Statement {
  query: string;
  values: readonly unknown[];
}

function literal(value: unknown): string {
  if (value === null) return 'NULL';
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  if (typeof value === 'string') return `'${value.replaceAll("'", "''")}'`;
  throw new Error(`the shell baseline cannot bind ${JSON.stringify(value)}`);
}

/** The statement with its `$n` parameters written as literals, for the shell. */
export function withLiterals({ query, values }: Statement): string {
  return query.replace(/\$(\d+)\b/g, (_, n: string) => literal(values[Number(n) - 1]));
}

/** Wall and processor time of one run, in milliseconds. */
export interface Timing {
  wall: number;
  cpu: number;
}

/** The time the shell takes to run the statements once, writing their rows as JSON. */
export function shellLoad(file: string, statements: readonly Statement[]): Timing {
  // Debian's sqlite3 shell (3.40) cannot parse one trigger of the books schema (an aggregate with
  // ORDER BY needs 3.44); with writable_schema on it skips it, and these reads never need it.
  const script =
    'PRAGMA writable_schema = ON;\n.mode json\n.output /dev/null\n.timer on\n' +
    statements.map((s) => `${withLiterals(s)};\n`).join('');
  const out = execFileSync('sqlite3', ['-readonly', file], { input: script }).toString();
  const times = [...out.matchAll(/Run Time: real ([\d.]+) user ([\d.]+) sys ([\d.]+)/g)].map((m) => ({
    wall: Number(m[1]) * 1000,
    cpu: (Number(m[2]) + Number(m[3])) * 1000,
  }));
  if (times.length !== statements.length) throw new Error(`unexpected sqlite3 timings:\n${out}`);
  return times.reduce((a, b) => ({ wall: a.wall + b.wall, cpu: a.cpu + b.cpu }), { wall: 0, cpu: 0 });
}

/** Processor time a process has used so far, in milliseconds (from /proc), or null. */
export function processCpuMs(pid: number | undefined): number | null {
  if (pid === undefined) return null;
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    // utime and stime, the 14th and 15th fields of the line, in clock ticks (100 a second here).
    return (Number(fields[11]) + Number(fields[12])) * 10;
  } catch {
    return null;
  }
}

export const median = (values: readonly number[]) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] as number;
