// One connection to a database file through the host's SQL commands. Statements use the
// positional parameters $1, $2, …; values[0] binds $1. Numbers arrive in SQLite as REAL, so
// integer columns rely on their affinity and text columns must be given text.

import { invoke } from './host';

export type Row = Record<string, unknown>;

export interface ExecuteResult {
  rowsAffected: number;
  /**
   * SQLite's last inserted rowid of the pooled connection that ran the statement. Meaningless
   * after an INSERT into a view: the rows its trigger inserts are not reported (and
   * `rowsAffected` is 0 there too), so callers read such rows back instead.
   */
  lastInsertId: number;
}

export interface Connection {
  /** The database name the connection was opened with (`system`, `vahro.db`, `org-002.db`, `staged`). */
  readonly file: string;
  execute(query: string, values?: readonly unknown[]): Promise<ExecuteResult>;
  select<T = Row>(query: string, values?: readonly unknown[]): Promise<T[]>;
  /** Sends `db_close` the first time; later calls send nothing. */
  close(): Promise<void>;
}

/** What an opening is refused with while a restore is under way. */
export const RESTORE_UNDER_WAY = 'a restore is under way';
let restoring = false;

/**
 * From the moment a restore has closed the connections until the host has replaced the files (and
 * restarted the program), nothing may open a database again: a reload, the bell or a home card
 * would otherwise hold the file the host is about to replace. Cleared when the restore failed.
 */
export function setRestoreUnderWay(on: boolean): void {
  restoring = on;
}

export function restoreUnderWay(): boolean {
  return restoring;
}

/** Opens a database (the host upgrades its schema on the first open of a run) and wraps it. */
export async function openConnection(
  file: string,
  options: { existing?: boolean } = {},
): Promise<Connection> {
  if (restoring) throw new Error(RESTORE_UNDER_WAY);
  await invoke('db_open', options.existing ? { file, existing: true } : { file });
  let closing: Promise<void> | null = null;
  return {
    file,
    execute: (query, values = []) =>
      invoke<ExecuteResult>('db_execute', { file, query, values: [...values] }),
    select: <T = Row>(query: string, values: readonly unknown[] = []) =>
      invoke<T[]>('db_select', { file, query, values: [...values] }),
    close() {
      closing ??= invoke('db_close', { file }).then(() => undefined);
      return closing;
    },
  };
}

/** The text of a failure: the host rejects with its error text, the data layer's own checks with an Error. */
export function failureText(failure: unknown): string {
  if (typeof failure === 'string') return failure;
  if (failure instanceof Error) return failure.message;
  return String(failure);
}
