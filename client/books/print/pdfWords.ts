// The words of the prepared pages that the host gives back their written text in the PDF: the web
// view's PDF reads shaped Gujarati (conjuncts, signs drawn before their letter) back wrongly unless
// the host knows which words were drawn. Each word is a run of Gujarati letters and signs (with the
// joiners between them) inside one text of the page, as the page's font draws it in one piece.

/** At most this many distinct words go with a PDF: far more than a long report's own. */
export const MAX_PDF_WORDS = 20000;
/** Longer runs are no word anyone reads back; the host takes at most 256 bytes (3 per letter). */
export const MAX_PDF_WORD_LENGTH = 80;

const RUN = /[\u0A80-\u0AFF\u200C\u200D]+/g;
const LETTER = /[\u0A80-\u0AFF]/;

/** The distinct Gujarati words of `texts`, in the order first met, bounded. */
export function gujaratiWords(texts: Iterable<string>): string[] {
  const words = new Set<string>();
  for (const text of texts) {
    for (const [run] of text.matchAll(RUN)) {
      if (run.length > MAX_PDF_WORD_LENGTH || !LETTER.test(run)) continue;
      words.add(run);
      if (words.size >= MAX_PDF_WORDS) return [...words];
    }
  }
  return [...words];
}

/** Each text of the element's pages, one text node at a time (a word split between two is two). */
function* textsOf(root: Node): Generator<string> {
  const walker = root.ownerDocument?.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  if (!walker) return;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) yield node.nodeValue ?? '';
}

/** The Gujarati words of the pages built into `root`. */
export const pageWords = (root: Node): string[] => gujaratiWords(textsOf(root));
