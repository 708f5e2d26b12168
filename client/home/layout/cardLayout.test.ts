import { describe, expect, it } from 'vitest';
import { ORG_CARDS, type OrgCardId } from '../org/orgCards';
import { layoutRows, loadLayout, moveCard, saveLayout, tickCard, type Layout } from './cardLayout';

const all = ORG_CARDS.map((c) => c.id);
const ids = (layout: Layout) => layout.map((e) => (e.on ? e.id : `(${e.id})`)).join(' ');
const DEFAULT = 'actions yearEnd today cash year chart topHeads recent (contacts) largest';

describe('loadLayout', () => {
  it.each<[string, string | null, string]>([
    ['nothing stored', null, DEFAULT],
    ['empty text', '', DEFAULT],
    ['not JSON', '{oops', DEFAULT],
    ['not a list', '{"id":"recent"}', DEFAULT],
    [
      'too long',
      JSON.stringify([{ id: 'recent' }, ...Array.from({ length: 400 }, () => ({ id: 'xxxxxxxx' }))]),
      DEFAULT,
    ],
    ['only unknown cards', '[{"id":"weather"},{"id":"news"},3,null]', DEFAULT],
    ['every card off', JSON.stringify(all.map((id) => ({ id, on: false }))), DEFAULT],
    ['one card: the rest put back in their default places, contacts off', '[{"id":"recent"}]', DEFAULT],
    [
      'a card moved to the front keeps its place; the missing ones follow their predecessors',
      '[{"id":"largest"},{"id":"actions","on":false}]',
      'largest (actions) yearEnd today cash year chart topHeads recent (contacts)',
    ],
    [
      'repeats, unknown ids and non-objects skipped; on is true unless false',
      '[{"id":"cash","on":0},{"id":"cash","on":false},"x",{"id":"nope"},{"id":"contacts","on":true},[1]]',
      'actions yearEnd today cash year chart topHeads recent contacts largest',
    ],
    [
      'a reordered full layout is kept as stored',
      JSON.stringify([...all].reverse().map((id) => ({ id, on: id !== 'chart' }))),
      'largest contacts recent topHeads (chart) year cash today yearEnd actions',
    ],
  ])('%s', (_, stored, expected) => {
    expect(ids(loadLayout(ORG_CARDS, stored, all))).toBe(expected);
  });

  it('falls back when no available card is on', () => {
    const stored = JSON.stringify(all.map((id) => ({ id, on: id === 'contacts' })));
    expect(ids(loadLayout(ORG_CARDS, stored, all))).toContain(' contacts ');
    expect(
      ids(
        loadLayout(
          ORG_CARDS,
          stored,
          all.filter((id) => id !== 'contacts'),
        ),
      ),
    ).toBe(DEFAULT);
  });

  it('reads back what it saved', () => {
    const layout = loadLayout(ORG_CARDS, '[{"id":"year"},{"id":"today","on":false}]', all);
    expect(loadLayout(ORG_CARDS, saveLayout(layout), all)).toEqual(layout);
    expect(saveLayout([{ id: 'cash', on: false }])).toBe('[{"id":"cash","on":false}]');
  });
});

describe('editing a layout', () => {
  const layout = loadLayout(ORG_CARDS, null, all);

  it('moves a card before or after another', () => {
    expect(ids(moveCard(layout, 0, 3))).toBe(
      'yearEnd today cash actions year chart topHeads recent (contacts) largest',
    );
    expect(ids(moveCard(layout, 9, 0))).toBe(
      'largest actions yearEnd today cash year chart topHeads recent (contacts)',
    );
  });

  it('refuses to untick the last ticked card', () => {
    let one: Layout<OrgCardId> = layout.map((e) => ({ ...e, on: e.id === 'cash' }));
    expect(tickCard(one, 'cash', false)).toBe(one);
    one = tickCard(one, 'recent', true);
    expect(ids(tickCard(one, 'cash', false))).toContain(' (cash) ');
  });

  it('lays small cards out up to three a row, full cards alone', () => {
    const size = (id: OrgCardId) => ORG_CARDS.find((c) => c.id === id)!.size;
    expect(layoutRows(all, size).map((row) => row.join('+'))).toEqual([
      'actions',
      'yearEnd+today+cash',
      'year',
      'chart',
      'topHeads',
      'recent',
      'contacts',
      'largest',
    ]);
  });
});
