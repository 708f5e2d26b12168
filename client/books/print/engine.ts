// Preparing the pages of a report: lay its parts out hidden at page width, measure them, break the
// report into pages and build the pages. A report of thousands of pages is measured and built in
// slices of a few tens of milliseconds, so the window stays responsive and progress can be shown;
// rows are measured one by one in tables of fixed layout, where a row's height does not depend on
// the rows around it, so slices give the same page breaks as one layout of the whole report.
import type {
  ReportColumn,
  ReportRow,
  SheetReport,
  SheetRow,
  SheetSide,
  TableReport,
} from '../../state/report';
import { carriedValues, carryRow } from './carry';
import {
  banner,
  elementOf,
  footer,
  fullHead,
  page,
  type PageContext,
  shortHead,
  sheetRow,
  sideHeading,
  sideTotal,
  signature,
  TABLE_END,
  tableRow,
  tableStart,
} from './pageParts';
import {
  paginateSheet,
  type SheetMeasures,
  type SheetSideRows,
  TablePaginator,
  type TableMeasures,
  tallestRow,
  USABLE_HEIGHT,
} from './paginate';
import { splitTallRow } from './splitRow';

export interface Labels {
  broughtForward: string;
  carriedForward: string;
  total: string;
}

export type Progress =
  { phase: 'measuring'; pages: number } | { phase: 'building'; pages: number; total: number };

export interface PrepareOptions {
  progress(progress: Progress): void;
  /** The work stops (rejecting with Cancelled) once this answers true. */
  cancelled(): boolean;
  /** Rows per measuring slice; sized by time when absent. */
  sliceRows?: number;
}

export class Cancelled extends Error {
  constructor() {
    super('printing was closed');
  }
}

/** How long a slice of work may hold the thread before the page gets it back. */
const SLICE_MS = 20;

/** Hands the thread back to the page once a slice has run for its time. */
class Slicer {
  private started = performance.now();

  constructor(
    private readonly cancelled: () => boolean,
    private readonly budgetMs = SLICE_MS,
  ) {}

  get elapsed(): number {
    return performance.now() - this.started;
  }

  async pause(): Promise<void> {
    if (this.elapsed < this.budgetMs) return;
    await new Promise<void>((resolve) => setTimeout(resolve, 0));
    if (this.cancelled()) throw new Cancelled();
    this.started = performance.now();
  }
}

/** Every face of the page font loaded, and the logo decoded, before anything is measured. */
async function fontsAndLogo(ctx: PageContext): Promise<void> {
  const faces: Promise<unknown>[] = [];
  document.fonts.forEach((face) => {
    if (face.family.replace(/["']/g, '') === 'Hind Vadodara') faces.push(face.load().catch(() => undefined));
  });
  await Promise.all(faces);
  await document.fonts.ready;
  if (ctx.logo) {
    const image = new Image();
    image.src = ctx.logo;
    await image.decode().catch(() => undefined);
  }
}

/** Lays `html` out in the hidden copy and hands its box to `read`, then takes it away again. */
function measured<T>(root: HTMLElement, html: string, read: (box: HTMLElement) => T): T {
  const box = document.createElement('div');
  box.style.display = 'flow-root';
  box.innerHTML = html;
  root.append(box);
  try {
    return read(box);
  } finally {
    box.remove();
  }
}

/** The height of parts laid out together in the hidden copy, their margins included. */
const heightOf = (root: HTMLElement, html: string): number =>
  measured(root, html, (box) => box.getBoundingClientRect().height);

function rowHeights(
  root: HTMLElement,
  columns: readonly ReportColumn[],
  rows: readonly ReportRow[],
): number[] {
  let html = tableStart(columns, false);
  for (const row of rows) html += tableRow(columns, row);
  return measured(root, html + TABLE_END, (box) =>
    Array.from(box.querySelector('tbody')?.rows ?? [], (tr) => tr.getBoundingClientRect().height),
  );
}

/** The measured parts of a table report, before its rows. */
function tableMeasures(
  root: HTMLElement,
  report: TableReport,
  ctx: PageContext,
  labels: Labels,
): TableMeasures {
  const headingTable = tableStart(report.columns) + TABLE_END;
  const longer =
    labels.broughtForward.length >= labels.carriedForward.length
      ? labels.broughtForward
      : labels.carriedForward;
  const sums = Object.fromEntries(report.columns.filter((c) => c.summed).map((c) => [c.key, 0]));
  const carry = carryRow(report, { sums, balance: 0, extraBalances: {} }, longer);
  const ending =
    tableStart(report.columns, false) + report.totals.map((row) => tableRow(report.columns, row)).join('');
  return {
    usable: USABLE_HEIGHT,
    fullHead: heightOf(root, fullHead(ctx) + headingTable),
    shortHead: heightOf(root, shortHead(ctx) + headingTable),
    carry: carry ? (rowHeights(root, report.columns, [carry])[0] ?? 0) : 0,
    footer: heightOf(root, footer(ctx, 9999, 9999)),
    ending: heightOf(root, ending + TABLE_END + signature(ctx)),
  };
}

/**
 * The rows of a table report as they go onto pages (a row too tall for any page split into
 * pieces) and the pages, measured in slices.
 */
export async function measureTable(
  root: HTMLElement,
  report: TableReport,
  ctx: PageContext,
  labels: Labels,
  options: PrepareOptions,
): Promise<{ rows: ReportRow[]; heights: number[]; pages: ReturnType<TablePaginator['finish']> }> {
  await fontsAndLogo(ctx);
  const m = tableMeasures(root, report, ctx, labels);
  const tallest = tallestRow(m);
  const paginator = new TablePaginator(m);
  const rows: ReportRow[] = [];
  const heights: number[] = [];
  const slicer = new Slicer(options.cancelled);
  let size = options.sliceRows ?? 100;
  for (let start = 0; start < report.rows.length;) {
    await slicer.pause();
    const began = performance.now();
    const slice = report.rows.slice(start, start + size);
    const measured = rowHeights(root, report.columns, slice);
    slice.forEach((row, i) => {
      const height = measured[i] as number;
      const pieces =
        height > tallest
          ? splitTallRow(
              report.columns,
              row,
              tallest,
              (piece) => rowHeights(root, report.columns, [piece])[0] ?? 0,
            )
          : [{ row, height }];
      for (const piece of pieces) {
        rows.push(piece.row);
        heights.push(piece.height);
        paginator.push(piece.height);
      }
    });
    start += slice.length;
    if (options.sliceRows === undefined) {
      const took = Math.max(performance.now() - began, 1);
      size = Math.min(1000, Math.max(20, Math.round((size * (SLICE_MS * 0.6)) / took)));
    }
    options.progress({ phase: 'measuring', pages: paginator.closed });
  }
  return { rows, heights, pages: paginator.finish() };
}

/** The pages of a report, each made on demand: the screen shows a few, the print copy holds all. */
export interface PagePlan {
  count: number;
  /** The page as HTML text. */
  html(index: number): string;
  /** The page as an element. */
  page(index: number): HTMLElement;
}

function planOf(count: number, html: (index: number) => string): PagePlan {
  return { count, html, page: (i) => elementOf(html(i)) };
}

function tablePlan(
  report: TableReport,
  rows: readonly ReportRow[],
  pages: ReturnType<TablePaginator['finish']>,
  ctx: PageContext,
  labels: Labels,
): PagePlan {
  const carried = carriedValues({ columns: report.columns, rows }, pages);
  const total = pages.length;
  return planOf(total, (i) => {
    const span = pages[i]!;
    const last = i === total - 1;
    let table = tableStart(report.columns);
    const add = (row: ReportRow | null) => {
      if (row) table += tableRow(report.columns, row);
    };
    if (i > 0) add(carryRow(report, carried[i - 1]!, labels.broughtForward));
    for (let r = span.start; r < span.end; r++) add(rows[r]!);
    if (!last) add(carryRow(report, carried[i]!, labels.carriedForward));
    else for (const row of report.totals) add(row);
    table += TABLE_END;
    return page(
      (i === 0 ? fullHead(ctx) : shortHead(ctx)) +
        table +
        (last ? signature(ctx) : '') +
        '<div class="pp-fill"></div>' +
        footer(ctx, i + 1, total),
    );
  });
}

/**
 * Builds every page into `target`, in slices of as many pages as fit the slice's time. The target
 * is out of the layout on screen (it is shown only on paper), so a page added costs its making and
 * parsing alone, however many there are.
 */
export function buildAllPages(target: HTMLElement, plan: PagePlan, options: PrepareOptions): Promise<void> {
  return buildPages(target, plan, options, 0, plan.count);
}

/** The same for the pages from `from` up to but not including `to` (one volume of a long report). */
export async function buildPages(
  target: HTMLElement,
  plan: PagePlan,
  options: PrepareOptions,
  from: number,
  to: number,
): Promise<void> {
  const slicer = new Slicer(options.cancelled);
  let size = 4;
  for (let i = from; i < to;) {
    await slicer.pause();
    const began = performance.now();
    const end = Math.min(to, i + size);
    let html = '';
    for (let p = i; p < end; p++) html += plan.html(p);
    target.insertAdjacentHTML('beforeend', html);
    const took = Math.max(performance.now() - began, 1);
    size = Math.min(200, Math.max(1, Math.round(((end - i) * (SLICE_MS * 0.6)) / took)));
    i = end;
    options.progress({ phase: 'building', pages: i, total: plan.count });
  }
}

// ---- sheets

function measureSide(root: HTMLElement, side: SheetSide, totalLabel: string) {
  const parts = [sideHeading(side), ...side.rows.map(sheetRow), sideTotal(side, totalLabel)];
  const heights = measured(root, `<div class="pp-side pp-measure-side">${parts.join('')}</div>`, (box) =>
    Array.from(box.firstElementChild?.children ?? [], (part) => part.getBoundingClientRect().height),
  );
  const groups: number[] = [];
  let group = -1;
  side.rows.forEach((row, i) => {
    if (row.kind === 'group') group = i;
    groups.push(group);
  });
  return {
    heading: heights[0] ?? 0,
    rows: { heights: heights.slice(1, -1), groups } satisfies SheetSideRows,
    total: heights.at(-1) ?? 0,
  };
}

async function sheetPlan(
  root: HTMLElement,
  report: SheetReport,
  ctx: PageContext,
  labels: Labels,
): Promise<PagePlan> {
  await fontsAndLogo(ctx);
  const left = measureSide(root, report.left, labels.total);
  const right = measureSide(root, report.right, labels.total);
  const m: SheetMeasures = {
    usable: USABLE_HEIGHT,
    fullHead: heightOf(root, fullHead(ctx)),
    shortHead: heightOf(root, shortHead(ctx)),
    banner: report.banner ? heightOf(root, banner(report.banner)) : 0,
    footer: heightOf(root, footer(ctx, 9999, 9999)),
    sideHead: Math.max(left.heading, right.heading),
    total: Math.max(left.total, right.total),
    ending: heightOf(root, signature(ctx, report.signature)),
  };
  const pages = paginateSheet(left.rows, right.rows, m);
  const total = pages.length;
  return planOf(total, (i) => {
    const spans = pages[i]!;
    const last = i === total - 1;
    let sides = '';
    for (const [side, span] of [
      [report.left, spans.left],
      [report.right, spans.right],
    ] as const) {
      let column = sideHeading(side);
      if (span.continued >= 0) column += sheetRow(side.rows[span.continued] as SheetRow);
      for (let r = span.start; r < span.end; r++) column += sheetRow(side.rows[r] as SheetRow);
      column += '<div class="pp-sfill"></div>';
      if (last) column += sideTotal(side, labels.total);
      sides += `<div class="pp-side">${column}</div>`;
    }
    return page(
      (i === 0 ? fullHead(ctx) : shortHead(ctx)) +
        (i === 0 && report.banner ? banner(report.banner) : '') +
        `<div class="pp-sides">${sides}</div>` +
        (last ? signature(ctx, report.signature) : '') +
        footer(ctx, i + 1, total),
    );
  });
}

/**
 * Measures the report in `measureRoot` (a hidden element at the page's inner width) and breaks it
 * into pages. Rejects with Cancelled when stopped.
 */
export async function planPages(
  measureRoot: HTMLElement,
  report: TableReport | SheetReport,
  ctx: PageContext,
  labels: Labels,
  options: PrepareOptions,
): Promise<PagePlan> {
  if (report.kind === 'sheet') return sheetPlan(measureRoot, report, ctx, labels);
  const { rows, pages } = await measureTable(measureRoot, report, ctx, labels, options);
  return tablePlan(report, rows, pages, ctx, labels);
}
