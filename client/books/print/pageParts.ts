// The parts of a printed A4 page, built as plain DOM: heads, table rows, sheet sides, the
// signature block and the footer. The same parts are measured hidden and then placed on pages,
// so a part measures exactly what it will take on paper. Reports of thousands of pages are built
// this way, without a framework's bookkeeping per cell.
import type { ReportColumn, ReportRow, SheetRow, SheetSide } from '../../state/report';
import { plain } from './reports/words';

/** What every page of one printing shows besides the report's own rows. */
export interface PageContext {
  /** The organisation's name in the interface language (the short head). */
  orgName: string;
  letterhead: { name: string; address: string; contact: string; registration: string } | null;
  /** The logo as a data URL, or empty. */
  logo: string;
  title: string;
  period: string;
  /** "Printed: … · Prepared by: …". */
  footerLeft: string;
  /** "Page n of N", with the product's name when the organisation wants it. */
  pageText: (n: number, total: number) => string;
  /** The signature labels at the left and the right. */
  preparedBy: string;
  signatory: string;
}

export function el<K extends keyof HTMLElementTagNameMap>(
  tag: K,
  className?: string,
  text?: string,
): HTMLElementTagNameMap[K] {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined && text !== '') node.textContent = text;
  return node;
}

export function fullHead(ctx: PageContext): HTMLElement {
  const head = el('header', 'pp-head-full');
  const lines = ctx.letterhead;
  if (lines || ctx.logo) {
    const org = el('div', ctx.logo ? 'pp-org with-logo' : 'pp-org');
    if (ctx.logo) {
      const logo = el('img', 'pp-logo');
      logo.alt = '';
      logo.src = ctx.logo;
      org.append(logo);
    }
    const letter = el('div', 'pp-letter');
    if (lines) {
      if (lines.name) letter.append(el('div', 'pp-name', lines.name));
      if (lines.address) letter.append(el('div', '', lines.address));
      if (lines.contact) letter.append(el('div', '', lines.contact));
      if (lines.registration) letter.append(el('div', 'pp-reg', lines.registration));
    }
    org.append(letter);
    head.append(org);
  }
  const titleRow = el('div', 'pp-title-row');
  titleRow.append(el('div', 'pp-title', ctx.title), el('div', 'pp-period', ctx.period));
  head.append(titleRow);
  return head;
}

export function shortHead(ctx: PageContext): HTMLElement {
  const head = el('header', 'pp-head-short');
  head.append(el('span', '', ctx.orgName), el('span', '', `${ctx.title} · ${ctx.period}`));
  return head;
}

export function banner(text: string): HTMLElement {
  return el('div', 'pp-banner', text);
}

/** A table with the report's column widths and, unless told otherwise, its heading row. */
export function tableShell(
  columns: readonly ReportColumn[],
  withHeading = true,
): { table: HTMLTableElement; body: HTMLTableSectionElement } {
  const table = el('table', 'pp-table');
  const group = el('colgroup');
  for (const column of columns) {
    const col = el('col');
    col.style.width = `${column.width}%`;
    group.append(col);
  }
  table.append(group);
  if (withHeading) {
    const head = el('thead');
    const tr = el('tr');
    for (const column of columns) tr.append(el('th', column.right ? 'pp-right' : '', column.heading));
    head.append(tr);
    table.append(head);
  }
  const body = el('tbody');
  table.append(body);
  return { table, body };
}

/** One row; a cell's text before a line break is its main line, the text after it a smaller second line. */
export function tableRow(columns: readonly ReportColumn[], row: ReportRow): HTMLTableRowElement {
  const tr = el('tr', row.strong ? 'pp-strong' : row.struck ? 'pp-struck' : '');
  for (const column of columns) {
    const td = el('td', column.right ? 'pp-right' : '');
    const text = row.cells[column.key];
    if (text) {
      const cut = text.indexOf('\n');
      if (cut < 0) td.textContent = text;
      else {
        const rest = text.slice(cut + 1);
        const end = rest.indexOf('\n');
        td.append(text.slice(0, cut), el('span', 'pp-second', end < 0 ? rest : rest.slice(0, end)));
      }
    }
    tr.append(td);
  }
  return tr;
}

export function signature(ctx: PageContext): HTMLElement {
  const block = el('div', 'pp-sign');
  block.append(el('span', '', ctx.preparedBy), el('span', '', ctx.signatory || '\u00a0'));
  return block;
}

export function footer(ctx: PageContext, n: number, total: number): HTMLElement {
  const foot = el('footer', 'pp-foot');
  foot.append(el('span', '', ctx.footerLeft), el('span', '', ctx.pageText(n, total)));
  return foot;
}

export function pageShell(): HTMLElement {
  return el('section', 'pp-page');
}

// ---- sheet sides

export function sideHeading(side: SheetSide): HTMLElement {
  return el('div', 'pp-shead', side.heading);
}

export function sheetRow(row: SheetRow): HTMLElement {
  if (row.kind === 'group') return el('div', 'pp-sgroup', row.label);
  const line = el('div', 'pp-srow');
  line.append(
    el('span', 'pp-scode', row.code),
    el('span', '', row.name),
    el('span', 'pp-samount', plain(row.amount)),
  );
  return line;
}

export function sideTotal(side: SheetSide, label: string): HTMLElement {
  const line = el('div', 'pp-srow pp-stotal');
  line.append(el('span', ''), el('span', '', label), el('span', 'pp-samount', plain(side.total)));
  return line;
}
