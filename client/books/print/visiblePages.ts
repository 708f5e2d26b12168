// The preview on screen shows only the pages in and near the view, however many the report has:
// each page is built when it scrolls near and dropped when it leaves. (The print copy holds them all.)
import { mm } from './paginate';
import type { PagePlan } from './engine';

/** The height of a page on screen and the gap below it, in CSS pixels. */
const PAGE = mm(297);
const GAP = 24;
const PITCH = PAGE + GAP;

/** The first and last page in view with one page either side; none without pages. */
export function pagesInView(count: number, scrollTop: number, height: number): [number, number] {
  if (count === 0) return [0, -1];
  const first = Math.max(0, Math.floor(scrollTop / PITCH) - 1);
  const last = Math.min(count - 1, Math.floor((scrollTop + height) / PITCH) + 1);
  return [first, last];
}

/**
 * Keeps `holder` (inside the scrolling `scroller`) showing the pages of `plan` in view. Returns the
 * function that stops it.
 */
export function showPagesInView(scroller: HTMLElement, holder: HTMLElement, plan: PagePlan): () => void {
  const shown = new Map<number, HTMLElement>();
  holder.style.height = `${Math.max(0, plan.count * PITCH - GAP)}px`;
  const update = () => {
    const top = Math.max(0, scroller.scrollTop - holder.offsetTop);
    const [first, last] = pagesInView(plan.count, top, scroller.clientHeight);
    for (const [i, page] of shown) {
      if (i < first || i > last) {
        page.remove();
        shown.delete(i);
      }
    }
    for (let i = first; i <= last; i++) {
      if (shown.has(i)) continue;
      const page = plan.page(i);
      page.style.top = `${i * PITCH}px`;
      shown.set(i, page);
      holder.append(page);
    }
  };
  let frame = 0;
  const queue = () => {
    if (frame === 0) frame = requestAnimationFrame(() => ((frame = 0), update()));
  };
  update();
  scroller.addEventListener('scroll', queue, { passive: true });
  window.addEventListener('resize', queue);
  return () => {
    cancelAnimationFrame(frame);
    scroller.removeEventListener('scroll', queue);
    window.removeEventListener('resize', queue);
    holder.replaceChildren();
    holder.style.height = '';
  };
}
