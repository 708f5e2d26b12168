// Page fill. A screen's page is the element with class `page` inside the content area; its main
// table sits in an element with class `table-scroll` (a list that must never take the page's
// height, like the year-end change list, carries `data-no-fill`). When the main table keeps at
// least 260 pixels of height for itself, the content area gets data-fill="true": the page then
// fills it and the table scrolls inside (the style sheet makes the chain from the page to the
// table a column of flexible boxes). Below that the whole page scrolls, and a table wider than
// its box scrolls sideways. Re-evaluated on every resize or change of the page.
import { type RefObject, useEffect } from 'react';
import { pageFills } from '../state/rules';

function evaluate(content: HTMLElement) {
  const page = content.querySelector<HTMLElement>('.page');
  const table = page?.querySelector<HTMLElement>('.table-scroll:not([data-no-fill])');
  if (!page || !table) {
    delete content.dataset.fill;
    return;
  }
  // What the page needs besides the table is the same whether it fills the area or not.
  const rest = page.offsetHeight - table.offsetHeight;
  const fill = pageFills(content.clientHeight, rest);
  if ((content.dataset.fill === 'true') !== fill) content.dataset.fill = String(fill);
}

export function usePageFill(contentRef: RefObject<HTMLElement | null>) {
  useEffect(() => {
    const content = contentRef.current;
    if (!content) return;
    let queued = false;
    const queue = () => {
      if (queued) return;
      queued = true;
      requestAnimationFrame(() => {
        queued = false;
        evaluate(content);
      });
    };
    const resize = new ResizeObserver(queue);
    resize.observe(content);
    const changes = new MutationObserver(queue);
    changes.observe(content, { childList: true, subtree: true });
    window.addEventListener('resize', queue);
    queue();
    return () => {
      resize.disconnect();
      changes.disconnect();
      window.removeEventListener('resize', queue);
    };
  }, [contentRef]);
}
