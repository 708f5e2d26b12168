// Vouchers: next number, creating one or many, changing, cancelling, restoring and reading a year.
// Every change that spans rows goes through a view in one statement; a refused statement leaves
// nothing behind.

import { failureText, type Connection } from '../connection';
import type { Voucher, VoucherLine, VoucherMode, VoucherType } from '../types';

/** The next number of a year: one above the highest, cancelled vouchers included. */
export async function nextVoucherNo(books: Connection, yearId: number): Promise<number> {
  const rows = await books.select<{ next: number }>(
    'SELECT COALESCE(MAX(voucher_no), 0) + 1 AS next FROM voucher WHERE year_id = $1',
    [yearId],
  );
  return rows[0]?.next ?? 1;
}

export interface NewVoucher {
  yearId: number;
  no: number;
  date: string;
  type: VoucherType;
  mode: VoucherMode | null;
  narration: string;
  createdBy: number | null;
  /** Local timestamp. */
  createdAt: string;
  /** Where a voucher brought in from another record came from; null for vouchers entered here. */
  sourceRef?: string | null;
  flags?: readonly string[];
  lines: readonly VoucherLine[];
}

const balanced = (lines: readonly VoucherLine[]) =>
  lines.reduce((sum, l) => sum + l.debit, 0) === lines.reduce((sum, l) => sum + l.credit, 0);

const linesJson = (lines: readonly VoucherLine[]) =>
  lines.map((l) => ({ account: l.accountCode, debit: l.debit, credit: l.credit }));

/**
 * Stores vouchers of one year with all their lines in one statement: one bad voucher stores none.
 * `batchSourceRef` is the source of vouchers that name none of their own.
 */
export async function createVouchers(
  books: Connection,
  vouchers: readonly NewVoucher[],
  batchSourceRef: string | null = null,
): Promise<void> {
  const unbalanced = vouchers.find((v) => !balanced(v.lines));
  if (unbalanced) throw new Error(`voucher ${unbalanced.no} does not balance`);
  if (vouchers.length === 0) return;
  const rows = vouchers.map((v) => ({
    year_id: v.yearId,
    voucher_no: v.no,
    date: v.date,
    type: v.type,
    mode: v.mode,
    narration: v.narration,
    created_by: v.createdBy,
    created_at: v.createdAt,
    source_ref: v.sourceRef ?? batchSourceRef,
    import_flags: v.flags && v.flags.length > 0 ? JSON.stringify(v.flags) : null,
    lines: linesJson(v.lines),
  }));
  await books.execute(
    'INSERT INTO voucher_entry (year_id, voucher_no, date, type, mode, narration, created_by, created_at, ' +
      "source_ref, import_flags, lines_json) SELECT json_extract(value, '$.year_id'), " +
      "json_extract(value, '$.voucher_no'), json_extract(value, '$.date'), json_extract(value, '$.type'), " +
      "json_extract(value, '$.mode'), json_extract(value, '$.narration'), json_extract(value, '$.created_by'), " +
      "json_extract(value, '$.created_at'), json_extract(value, '$.source_ref'), " +
      "json_extract(value, '$.import_flags'), json_extract(value, '$.lines') FROM json_each($1)",
    [JSON.stringify(rows)],
  );
}

/**
 * Creates one voucher with the next number of its year. When another entry took that number in
 * the meantime (a UNIQUE failure), asks for a fresh number once; any other failure, or a second
 * one, is the caller's. Returns the voucher as stored.
 */
export async function createNumberedVoucher(
  books: Connection,
  draft: Omit<NewVoucher, 'no'>,
): Promise<Voucher> {
  for (let attempt = 1; ; attempt++) {
    const no = await nextVoucherNo(books, draft.yearId);
    try {
      await createVouchers(books, [{ ...draft, no }]);
    } catch (failure) {
      if (attempt === 1 && failureText(failure).toUpperCase().includes('UNIQUE')) continue;
      throw failure;
    }
    const stored = await readVoucherWhole(books, draft.yearId, no);
    if (!stored) throw new Error(`voucher ${no} was not stored`);
    return stored;
  }
}

export interface VoucherEdit {
  date: string;
  type: VoucherType;
  mode: VoucherMode | null;
  narration: string;
  /** The two lines, debit line first. */
  lines: readonly VoucherLine[];
}

const sameLines = (a: readonly VoucherLine[], b: readonly VoucherLine[]) =>
  a.length === b.length &&
  a.every(
    (l, i) => l.accountCode === b[i]?.accountCode && l.debit === b[i]?.debit && l.credit === b[i]?.credit,
  );

/**
 * Changes a voucher's date, type, mode, narration and two lines (never its number or year).
 * Sends nothing, and so logs nothing, when the edit equals the stored voucher; returns whether a
 * statement was sent.
 */
export async function changeVoucher(books: Connection, stored: Voucher, edit: VoucherEdit): Promise<boolean> {
  if (!balanced(edit.lines)) throw new Error('voucher does not balance');
  const unchanged =
    edit.date === stored.date &&
    edit.type === stored.type &&
    edit.mode === stored.mode &&
    edit.narration === stored.narration &&
    sameLines(edit.lines, stored.lines);
  if (unchanged) return false;
  await books.execute(
    'INSERT INTO voucher_change (id, date, type, mode, narration, lines_json) VALUES ($1, $2, $3, $4, $5, $6)',
    [stored.id, edit.date, edit.type, edit.mode, edit.narration, JSON.stringify(linesJson(edit.lines))],
  );
  return true;
}

/** Cancels a voucher with its (trimmed) reason; the screen has checked the reason's length. */
export async function cancelVoucher(
  books: Connection,
  cancel: { id: number; reason: string; userId: number | null; at: string },
): Promise<void> {
  const result = await books.execute(
    'UPDATE voucher SET void = 1, void_reason = $1, voided_by = $2, voided_at = $3 WHERE id = $4 AND void = 0',
    [cancel.reason.trim(), cancel.userId, cancel.at, cancel.id],
  );
  if (result.rowsAffected !== 1) throw new Error(`voucher ${cancel.id} not found or already voided`);
}

export async function restoreVoucher(books: Connection, id: number): Promise<void> {
  const result = await books.execute(
    'UPDATE voucher SET void = 0, void_reason = NULL, voided_by = NULL, voided_at = NULL WHERE id = $1 AND void = 1',
    [id],
  );
  if (result.rowsAffected !== 1) throw new Error(`voucher ${id} not found or not deleted`);
}

/** The local time of the last voucher entered, or null when there is none. */
export async function lastEntryAt(books: Connection): Promise<string | null> {
  const rows = await books.select<{ at: string | null }>('SELECT max(created_at) AS at FROM voucher');
  return rows[0]?.at ?? null;
}

// The year's vouchers are the largest reads of the program (a large trust's year: 100,000 vouchers
// and 250,000 lines), so they carry no more than the records need. Every key is repeated in every
// row of a reply: voucher rows name their columns with one letter, and line rows are read in the
// very shape of a line record, so the reply's own objects become the records' lines.

/** A row of `voucher` as read here. */
interface VoucherRow {
  /** id */
  i: number;
  /** voucher_no */
  n: number;
  /** date */
  d: string;
  /** type */
  t: VoucherType;
  /** mode */
  m: VoucherMode | null;
  /** narration */
  x: string;
  /** void, 0 or 1 */
  v: number;
  /** void_reason */
  r: string | null;
  /** voided_at */
  a: string | null;
  /** the name of the user who cancelled it (voided_by) */
  b: string | null;
  /** import_flags, JSON text */
  f: string | null;
  /** how many lines it has */
  c: number;
}

const VOUCHER_COLUMNS =
  'SELECT v.id AS i, v.voucher_no AS n, v.date AS d, v.type AS t, v.mode AS m, v.narration AS x, v.void AS v, ' +
  'v.void_reason AS r, v.voided_at AS a, u.name AS b, v.import_flags AS f, ' +
  '(SELECT count(*) FROM voucher_line l WHERE l.voucher_id = v.id) AS c ' +
  'FROM voucher v LEFT JOIN user u ON u.id = v.voided_by';

/** Lines as records, ordered by voucher id and then line id; the caller adds the condition on `l`. */
const LINES =
  'SELECT l.account_code AS accountCode, l.debit_paise AS debit, l.credit_paise AS credit FROM voucher_line l';

/**
 * Joins voucher rows and their lines into records, in one pass over each. `lines` holds the lines
 * of these vouchers by voucher id and then line id, and each row counts its own, so a voucher's
 * lines follow those of every voucher with a smaller id.
 *
 * The two reads can see the books a moment apart, when a save lands between them. A voucher's
 * lines never change in number once it is written (nothing is deleted, an edit rewrites its two
 * lines in place), and a new voucher takes an id above every other; so the gap can only leave
 * lines of vouchers not read at the end (left out), or the newest vouchers without their lines,
 * exactly as a join on voucher ids would.
 */
function joinVouchers(rows: readonly VoucherRow[], lines: readonly VoucherLine[]): Voucher[] {
  const byId = rows.map((_, k) => k).sort((p, q) => (rows[p] as VoucherRow).i - (rows[q] as VoucherRow).i);
  const first = new Array<number>(rows.length);
  let at = 0;
  for (const k of byId) {
    first[k] = at;
    at += (rows[k] as VoucherRow).c;
  }
  return rows.map((r, k) => ({
    id: r.i,
    no: r.n,
    date: r.d,
    type: r.t,
    mode: r.m,
    narration: r.x,
    void: r.v === 1,
    voidReason: r.r,
    voidedAt: r.a,
    voidedBy: r.b,
    lines: lines.slice(first[k], (first[k] as number) + r.c),
    flags: r.f === null ? [] : (JSON.parse(r.f) as string[]),
  }));
}

/** A year's vouchers with their lines, by date and number; cancelled ones included. */
export async function readYearVouchers(books: Connection, yearId: number): Promise<Voucher[]> {
  const [rows, lines] = await Promise.all([
    books.select<VoucherRow>(`${VOUCHER_COLUMNS} WHERE v.year_id = $1 ORDER BY v.date, v.voucher_no`, [
      yearId,
    ]),
    books.select<VoucherLine>(
      `${LINES} WHERE l.voucher_id IN (SELECT id FROM voucher WHERE year_id = $1) ORDER BY l.voucher_id, l.id`,
      [yearId],
    ),
  ]);
  return joinVouchers(rows, lines);
}

/** One voucher of a year by its number, or null. */
export async function readVoucher(books: Connection, yearId: number, no: number): Promise<Voucher | null> {
  const rows = await books.select<VoucherRow>(
    `${VOUCHER_COLUMNS} WHERE v.year_id = $1 AND v.voucher_no = $2`,
    [yearId, no],
  );
  const row = rows[0];
  if (!row) return null;
  const lines = await books.select<VoucherLine>(`${LINES} WHERE l.voucher_id = $1 ORDER BY l.id`, [row.i]);
  return joinVouchers(rows, lines)[0] ?? null;
}

/**
 * One voucher of a year by its number with its lines, in a single statement (the lines as a JSON
 * array in line-id order): the read-back after a save, which the screens wait for.
 */
export async function readVoucherWhole(
  books: Connection,
  yearId: number,
  no: number,
): Promise<Voucher | null> {
  const rows = await books.select<{
    id: number;
    no: number;
    date: string;
    type: VoucherType;
    mode: VoucherMode | null;
    narration: string;
    void: number;
    void_reason: string | null;
    voided_at: string | null;
    voided_by: string | null;
    flags: string | null;
    lines: string;
  }>(
    'SELECT v.id, v.voucher_no AS no, v.date, v.type, v.mode, v.narration, v.void, v.void_reason, v.voided_at, ' +
      'u.name AS voided_by, v.import_flags AS flags, (SELECT json_group_array(json_array(l.account_code, ' +
      'l.debit_paise, l.credit_paise) ORDER BY l.id) FROM voucher_line l WHERE l.voucher_id = v.id) AS lines ' +
      'FROM voucher v LEFT JOIN user u ON u.id = v.voided_by WHERE v.year_id = $1 AND v.voucher_no = $2',
    [yearId, no],
  );
  const r = rows[0];
  if (!r) return null;
  return {
    id: r.id,
    no: r.no,
    date: r.date,
    type: r.type,
    mode: r.mode,
    narration: r.narration,
    void: r.void === 1,
    voidReason: r.void_reason,
    voidedAt: r.voided_at,
    voidedBy: r.voided_by,
    lines: (JSON.parse(r.lines) as [number, number, number][]).map(([accountCode, debit, credit]) => ({
      accountCode,
      debit,
      credit,
    })),
    flags: r.flags === null ? [] : (JSON.parse(r.flags) as string[]),
  };
}
