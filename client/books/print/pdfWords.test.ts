// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { gujaratiWords, MAX_PDF_WORD_LENGTH, MAX_PDF_WORDS, pageWords } from './pdfWords';

describe('the Gujarati words that go with a PDF', () => {
  it.each<[string, string[], string[]]>([
    ['runs of letters and signs, split at spaces and dashes', ['શ્રી ટ્રસ્ટ – આવક'], ['શ્રી', 'ટ્રસ્ટ', 'આવક']],
    [
      'split at Latin letters, digits, punctuation and ₹',
      ['Seva-ખર્ચ12 (કિંમત), ₹૧૦૦'],
      ['ખર્ચ', 'કિંમત', '૧૦૦'],
    ],
    ['joiners kept inside a word, never a word alone', ['ક\u200Dષ \u200D\u200C'], ['ક\u200Dષ']],
    ['each word once, in the order first met', ['આવક ખર્ચ', 'ખર્ચ આવક સરવૈયું'], ['આવક', 'ખર્ચ', 'સરવૈયું']],
    ['no Gujarati, no words', ['Receipts 1,25,000.00', ''], []],
    [
      'a run too long for a word is left out',
      ['ક'.repeat(MAX_PDF_WORD_LENGTH + 1), 'ક'.repeat(MAX_PDF_WORD_LENGTH)],
      ['ક'.repeat(MAX_PDF_WORD_LENGTH)],
    ],
  ])('%s', (_, texts, words) => {
    expect(gujaratiWords(texts)).toEqual(words);
  });

  it('stops at the most the host takes', () => {
    const many = Array.from(
      { length: MAX_PDF_WORDS + 5 },
      (_, i) => `ક${[...String(i)].map((d) => String.fromCharCode(0x0ae6 + Number(d))).join('')}`,
    );
    const words = gujaratiWords(many);
    expect(words).toHaveLength(MAX_PDF_WORDS);
    expect(words[0]).toBe('ક૦');
  });

  it('reads each text of the pages on its own, as the page draws it', () => {
    const root = document.createElement('div');
    root.innerHTML = '<table><tr><td>આવક</td><td>ખર્ચ</td></tr></table><p>દાન<b>ભેટ</b></p>';
    expect(pageWords(root)).toEqual(['આવક', 'ખર્ચ', 'દાન', 'ભેટ']);
  });
});
