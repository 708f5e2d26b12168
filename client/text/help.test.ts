import { describe, expect, it } from 'vitest';
import { catalogue, text } from './catalogue';
import { helpBlocks, helpKeys, helpTopics, screenHelpTopic, sectionsInOrder, type HelpTopic } from './help';

const topicIds = Object.keys(helpTopics) as HelpTopic[];

describe('help topics', () => {
  it('the topics use every help text of the catalogue exactly once, besides the labels of the help page', () => {
    const pageLabels = ['helpFor', 'helpLabel', 'helpExample', 'helpWhoCan', 'helpYouAreHere'];
    const built = topicIds.flatMap((id) => {
      const keys = helpKeys(id);
      return [
        keys.title,
        keys.body,
        ...(keys.example ? [keys.example] : []),
        ...(keys.who ? [keys.who] : []),
        ...keys.sections.flatMap((s) => [s.title, s.body]),
      ];
    });
    const inCatalogue = Object.keys(catalogue.en).filter(
      (k) => k.startsWith('help') && !pageLabels.includes(k),
    );
    expect([...built].sort()).toEqual([...inCatalogue].sort());
    expect(new Set(built).size).toBe(built.length);
  });

  it('builds keys from the stem, a section id taking a capital first letter', () => {
    expect(helpKeys('pageDay')).toEqual({
      title: 'helpPageDayTitle',
      body: 'helpPageDayBody',
      who: 'helpPageDayWho',
      sections: [
        { id: 'all', title: 'helpPageDayAllTitle', body: 'helpPageDayAllBody' },
        { id: 'cash', title: 'helpPageDayCashTitle', body: 'helpPageDayCashBody' },
        { id: 'bank', title: 'helpPageDayBankTitle', body: 'helpPageDayBankBody' },
        { id: 'transfer', title: 'helpPageDayTransferTitle', body: 'helpPageDayTransferBody' },
      ],
    });
    expect(helpKeys('dashToday')).toEqual({
      title: 'helpDashTodayTitle',
      body: 'helpDashTodayBody',
      example: 'helpDashTodayExample',
      sections: [],
    });
  });

  it('each organisation screen opens its own page topic', () => {
    expect(Object.values(screenHelpTopic)).toEqual([
      'pageHome',
      'pageEntry',
      'pageDay',
      'pageLedger',
      'pageStmt',
      'pageAcc',
      'pageYear',
      'pageSet',
    ]);
    expect(text('en', helpKeys(screenHelpTopic.set).title)).toBe('Organisation settings');
  });
});

describe('sections in order', () => {
  const ids = (topic: HelpTopic, current?: string) =>
    sectionsInOrder(topic, current).map((s) => (s.here ? `*${s.id}` : s.id));

  it.each([
    ['pageSet', 'users', ['*users', 'backup', 'org', 'contacts', 'config', 'history', 'appearance', 'about']],
    [
      'pageSet',
      'backup',
      ['*backup', 'org', 'contacts', 'users', 'config', 'history', 'appearance', 'about'],
    ],
    ['pageStmt', undefined, ['ie', 'bs', 'tb', 's8', 's9', 'rp', 'schMap']],
    ['pageStmt', 's8', ['*s8', 'ie', 'bs', 'tb', 's9', 'rp', 'schMap']],
    ['pageStmt', 'no-such-tab', ['ie', 'bs', 'tb', 's8', 's9', 'rp', 'schMap']],
    ['pageLedger', 'all', []],
  ] as const)('%s with %s published', (topic, current, expected) => {
    expect(ids(topic, current)).toEqual(expected);
  });
});

describe('help blocks', () => {
  it('splits paragraphs at blank lines and gathers bullet lines into lists', () => {
    expect(helpBlocks('First.\n\n• one\n• two\nAfter the list.\n\n\nLast\nline.')).toEqual([
      { kind: 'paragraph', text: 'First.' },
      { kind: 'list', items: ['one', 'two'] },
      { kind: 'paragraph', text: 'After the list.' },
      { kind: 'paragraph', text: 'Last\nline.' },
    ]);
  });

  it('reads every help body of both halves into non-empty blocks', () => {
    for (const lang of ['gu', 'en'] as const) {
      for (const id of topicIds) {
        const blocks = helpBlocks(text(lang, helpKeys(id).body));
        expect(blocks.length).toBeGreaterThan(0);
        for (const block of blocks) {
          if (block.kind === 'paragraph') expect(block.text.trim()).not.toBe('');
          else expect(block.items.every((item) => item.trim() !== '')).toBe(true);
        }
      }
    }
  });
});
