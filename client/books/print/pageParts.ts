// The parts of a printed A4 page as HTML text: heads, table rows, sheet sides, the signature block
// and the footer. The same parts are measured hidden and then placed on pages, so a part measures
// exactly what it will take on paper. Reports of thousands of pages are built this way: the
// browser parses a slice of pages at once, with no script object kept for each cell, which keeps
// both the time and the memory of a whole year's print low. Every text is escaped here.
import type { ReportColumn, ReportRow, SheetReport, SheetRow, SheetSide } from '../../state/report';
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

const ESCAPED: Record<string, string> = {
  '&': '&amp;',
  '<': '&lt;',
  '>': '&gt;',
  '"': '&quot;',
  "'": '&#39;',
};

/** Text made safe for element content and quoted attribute values. */
export function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (c) => ESCAPED[c] as string);
}

/** An element with a class and escaped text, or with parts already made (`inner`). */
function tag(name: string, className: string, text = '', inner = ''): string {
  const cls = className === '' ? '' : ` class="${className}"`;
  return `<${name}${cls}>${escapeHtml(text)}${inner}</${name}>`;
}

/** The single element an HTML text makes. */
export function elementOf(html: string): HTMLElement {
  const template = document.createElement('template');
  template.innerHTML = html;
  return template.content.firstElementChild as HTMLElement;
}

export function fullHead(ctx: PageContext): string {
  const lines = ctx.letterhead;
  let org = '';
  if (lines || ctx.logo) {
    const logo = ctx.logo ? `<img class="pp-logo" alt="" src="${escapeHtml(ctx.logo)}">` : '';
    const letter = lines
      ? [
          lines.name ? tag('div', 'pp-name', lines.name) : '',
          lines.address ? tag('div', '', lines.address) : '',
          lines.contact ? tag('div', '', lines.contact) : '',
          lines.registration ? tag('div', 'pp-reg', lines.registration) : '',
        ].join('')
      : '';
    org = tag(
      'div',
      ctx.logo ? 'pp-org with-logo' : 'pp-org',
      '',
      logo + tag('div', 'pp-letter', '', letter),
    );
  }
  const titleRow = tag(
    'div',
    'pp-title-row',
    '',
    tag('div', 'pp-title', ctx.title) + tag('div', 'pp-period', ctx.period),
  );
  return tag('header', 'pp-head-full', '', org + titleRow);
}

export function shortHead(ctx: PageContext): string {
  return tag(
    'header',
    'pp-head-short',
    '',
    tag('span', '', ctx.orgName) + tag('span', '', `${ctx.title} · ${ctx.period}`),
  );
}

export function banner(text: string): string {
  return tag('div', 'pp-banner', text);
}

/**
 * The opening of a table with the report's column widths and, unless told otherwise, its heading
 * row, up to its open body; `TABLE_END` closes it.
 */
export function tableStart(columns: readonly ReportColumn[], withHeading = true): string {
  const cols = columns.map((c) => `<col style="width:${Number(c.width)}%">`).join('');
  const heading = withHeading
    ? `<thead><tr>${columns.map((c) => tag('th', c.right ? 'pp-right' : '', c.heading)).join('')}</tr></thead>`
    : '';
  return `<table class="pp-table"><colgroup>${cols}</colgroup>${heading}<tbody>`;
}

export const TABLE_END = '</tbody></table>';

/** One row; a cell's text before a line break is its main line, the text after it a smaller second line. */
export function tableRow(columns: readonly ReportColumn[], row: ReportRow): string {
  let cells = '';
  for (const column of columns) {
    const text = row.cells[column.key] ?? '';
    const cut = text.indexOf('\n');
    let main = text;
    let second = '';
    if (cut >= 0) {
      main = text.slice(0, cut);
      // Any further break (a reason of several lines) joins the second line, so nothing is left out.
      second = tag('span', 'pp-second', text.slice(cut + 1).replace(/\n/g, ' '));
    }
    cells += tag('td', column.right ? 'pp-right' : '', main, second);
  }
  return tag('tr', row.strong ? 'pp-strong' : row.struck ? 'pp-struck' : '', '', cells);
}

/** The signature block: the preparer's and the signatory's, or the report's own two labels. */
export function signature(ctx: PageContext, own?: SheetReport['signature']): string {
  if (own) {
    const label = (lines: readonly string[]) => {
      const last = lines.length - 1;
      return tag(
        'div',
        'pp-sign-label',
        '',
        lines.map((line, i) => tag('span', i === last ? 'pp-sign-rule' : '', line)).join(''),
      );
    };
    return tag('div', 'pp-sign pp-sign-own', '', label(own.left) + label(own.right));
  }
  return tag(
    'div',
    'pp-sign',
    '',
    tag('span', '', ctx.preparedBy) + tag('span', '', ctx.signatory || '\u00a0'),
  );
}

export function footer(ctx: PageContext, n: number, total: number): string {
  return tag(
    'footer',
    'pp-foot',
    '',
    tag('span', '', ctx.footerLeft) + tag('span', '', ctx.pageText(n, total)),
  );
}

/** A page around its parts. */
export function page(inner: string): string {
  return tag('section', 'pp-page', '', inner);
}

// ---- sheet sides

export function sideHeading(side: SheetSide): string {
  return tag('div', 'pp-shead', side.heading);
}

export function sheetRow(row: SheetRow): string {
  if (row.kind === 'group') return tag('div', row.sub ? 'pp-sgroup pp-ssub' : 'pp-sgroup', row.label);
  return tag(
    'div',
    'pp-srow',
    '',
    tag('span', 'pp-scode', row.code) +
      tag('span', '', row.name) +
      tag('span', 'pp-samount', plain(row.amount)),
  );
}

export function sideTotal(side: SheetSide, label: string): string {
  return tag(
    'div',
    'pp-srow pp-stotal',
    '',
    tag('span', '') + tag('span', '', label) + tag('span', 'pp-samount', plain(side.total)),
  );
}
