// The cards of a home in the user's layout, and customise mode over them: every card in a frame with a
// drag handle, a tick box and ◀ / ▶, the hint, and Reset (after a question), Cancel and Done. Only cards
// that are on and have content show outside customise mode; consecutive small cards share a row.
import './cards.css';
import { type DragEvent, type ReactNode, useEffect, useRef, useState } from 'react';
import { BusyButton } from '../../controls/BusyButton';
import { CardHelpButton } from '../../controls/HelpDialog';
import { ConfirmDialog } from '../../controls/ConfirmDialog';
import { useApp } from '../../state/app';
import type { HelpTopic } from '../../text/help';
import { fill } from '../../text/catalogue';
import {
  type CardSpec,
  defaultLayout,
  type Layout,
  type LayoutEntry,
  layoutRows,
  moveCard,
  tickCard,
} from './cardLayout';

export interface CardContent {
  title: ReactNode;
  /** The card's help topic: a "?" in its corner. */
  help?: HelpTopic;
  /** Beside the title (a switch, a count). */
  aside?: ReactNode;
  body: ReactNode;
}

export interface CardBoardProps<Id extends string> {
  spec: readonly CardSpec<Id>[];
  layout: Layout<Id>;
  /** The card's content, or null when it has none now. */
  content: (id: Id) => CardContent | null;
  /** What customise mode shows in a card that has no content. */
  placeholder?: (id: Id) => string | null;
  customising: boolean;
  /** Stores the edited layout; resolves true when it was stored. */
  onSave: (layout: Layout<Id>) => Promise<boolean>;
  /** Leaves customise mode. */
  onLeave: () => void;
  /** Names the board for screen readers. */
  label: string;
}

function CardFrame({
  id,
  content,
  className,
  children,
}: {
  id: string;
  content: CardContent;
  className?: string;
  children?: ReactNode;
}) {
  const { t, openHelp } = useApp();
  const titleId = `home-card-${id}`;
  return (
    <section className={`card home-card ${className ?? ''}`} data-card={id} aria-labelledby={titleId}>
      {children}
      <header className="home-card-head">
        <h2 id={titleId}>{content.title}</h2>
        {content.aside}
      </header>
      {content.help ? (
        <CardHelpButton t={t} topic={content.help} onOpen={(topic) => openHelp(topic)} />
      ) : null}
      {content.body}
    </section>
  );
}

export function CardBoard<Id extends string>(props: CardBoardProps<Id>) {
  const { spec, layout, content, customising, label } = props;
  if (customising) return <Customise {...props} />;
  const sizeOf = (id: Id) => spec.find((c) => c.id === id)?.size ?? 'full';
  const shown: { id: Id; content: CardContent }[] = [];
  for (const entry of layout) {
    if (!entry.on) continue;
    const c = content(entry.id);
    if (c) shown.push({ id: entry.id, content: c });
  }
  return (
    <div className="card-board" aria-label={label} role="region">
      {layoutRows(shown, (card) => sizeOf(card.id)).map((row) => (
        <div key={row.map((c) => c.id).join('+')} className={`card-row ${sizeOf(row[0]!.id)}`}>
          {row.map((card) => (
            <CardFrame key={card.id} id={card.id} content={card.content} />
          ))}
        </div>
      ))}
    </div>
  );
}

function Customise<Id extends string>({
  spec,
  layout,
  content,
  placeholder,
  onSave,
  onLeave,
  label,
}: CardBoardProps<Id>) {
  const { t } = useApp();
  const [editing, setEditing] = useState<Layout<Id>>(layout);
  const [asking, setAsking] = useState(false);
  const [saving, setSaving] = useState(false);
  const dragged = useRef<Id | null>(null);
  const [dropMark, setDropMark] = useState<{ id: Id; after: boolean } | null>(null);
  const sizeOf = (id: Id) => spec.find((c) => c.id === id)?.size ?? 'full';
  const nameOf = (id: Id) => {
    const key = spec.find((c) => c.id === id)?.name;
    return key ? t[key] : id;
  };

  // Escape leaves without saving, unless the reset question is open (its dialog takes Escape itself).
  const leave = useRef(onLeave);
  useEffect(() => {
    leave.current = onLeave;
  });
  useEffect(() => {
    if (asking) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || e.defaultPrevented) return;
      e.preventDefault();
      leave.current();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [asking]);

  const place = (id: Id, target: Id, after: boolean) => {
    if (id === target) return;
    setEditing((current) => {
      const from = current.findIndex((e) => e.id === id);
      const without = current.filter((e) => e.id !== id);
      const at = without.findIndex((e) => e.id === target) + (after ? 1 : 0);
      return from < 0 || at < 0 ? current : moveCard([...without, current[from]!], without.length, at);
    });
  };

  const sideOf = (e: DragEvent<HTMLElement>, id: Id): boolean => {
    const rect = e.currentTarget.getBoundingClientRect();
    return sizeOf(id) === 'small'
      ? e.clientX > rect.left + rect.width / 2
      : e.clientY > rect.top + rect.height / 2;
  };

  const done = async () => {
    setSaving(true);
    try {
      if (await onSave(editing)) onLeave();
    } finally {
      setSaving(false);
    }
  };

  const rows = layoutRows(editing as readonly LayoutEntry<Id>[], (entry) => sizeOf(entry.id));
  const ticked = editing.filter((e) => e.on).length;

  return (
    <div className="card-board customising" aria-label={label} role="region">
      <div className="customise-bar" role="group" aria-label={t.dashCustomize}>
        <p className="customise-hint">{t.dashCustomizeHint}</p>
        <span className="customise-buttons">
          <button type="button" className="btn" onClick={() => setAsking(true)} disabled={saving}>
            {t.dashCustomizeReset}
          </button>
          <button type="button" className="btn" onClick={onLeave} disabled={saving}>
            {t.dashCustomizeCancel}
          </button>
          <BusyButton busy={saving} kind="primary" onClick={() => void done()}>
            {t.dashCustomizeDone}
          </BusyButton>
        </span>
      </div>
      {rows.map((row) => (
        <div
          key={row.map((e) => e.id).join('+')}
          className={`card-row ${sizeOf(row[0]!.id)}`}
          onDragOver={(e) => {
            if (dragged.current === null) return;
            e.preventDefault();
          }}
          onDrop={(e) => {
            // A drop beside the row's cards (to the right of its last one) goes after that row.
            const id = dragged.current;
            const last = row[row.length - 1];
            if (id === null || !last || e.defaultPrevented) return;
            e.preventDefault();
            place(id, last.id, true);
            dragged.current = null;
            setDropMark(null);
          }}
        >
          {row.map((entry) => {
            const index = editing.findIndex((e) => e.id === entry.id);
            const name = nameOf(entry.id);
            const inner = content(entry.id) ?? {
              title: name,
              body: <p className="muted card-placeholder">{placeholder?.(entry.id) ?? ''}</p>,
            };
            const mark = dropMark?.id === entry.id ? (dropMark.after ? ' drop-after' : ' drop-before') : '';
            return (
              <div
                key={entry.id}
                className={`card-slot ${sizeOf(entry.id)}${entry.on ? '' : ' off'}${mark}`}
                onDragOver={(e) => {
                  if (dragged.current === null) return;
                  e.preventDefault();
                  e.stopPropagation();
                  const after = sideOf(e, entry.id);
                  if (dropMark?.id !== entry.id || dropMark.after !== after)
                    setDropMark({ id: entry.id, after });
                }}
                onDrop={(e) => {
                  const id = dragged.current;
                  if (id === null) return;
                  e.preventDefault();
                  e.stopPropagation();
                  place(id, entry.id, sideOf(e, entry.id));
                  dragged.current = null;
                  setDropMark(null);
                }}
              >
                <div className="card-tools">
                  <span
                    className="drag-handle"
                    draggable
                    role="img"
                    aria-label={fill(t.dashDrag, { name })}
                    title={fill(t.dashDrag, { name })}
                    onDragStart={(e) => {
                      dragged.current = entry.id;
                      e.dataTransfer.effectAllowed = 'move';
                      e.dataTransfer.setData('text/plain', entry.id);
                    }}
                    onDragEnd={() => {
                      dragged.current = null;
                      setDropMark(null);
                    }}
                  >
                    ⠿
                  </span>
                  <label className="card-tick">
                    <input
                      type="checkbox"
                      checked={entry.on}
                      aria-label={fill(t.dashShowCard, { name })}
                      disabled={entry.on && ticked === 1}
                      onChange={(e) => {
                        const on = e.target.checked;
                        setEditing((current) => tickCard(current, entry.id, on));
                      }}
                    />
                    <span aria-hidden="true">{name}</span>
                  </label>
                  <span className="toolbar-gap" />
                  <button
                    type="button"
                    className="btn small"
                    aria-label={fill(t.dashMoveEarlier, { name })}
                    title={fill(t.dashMoveEarlier, { name })}
                    disabled={index === 0}
                    onClick={() => setEditing((current) => moveCard(current, index, index - 1))}
                  >
                    ◀
                  </button>
                  <button
                    type="button"
                    className="btn small"
                    aria-label={fill(t.dashMoveLater, { name })}
                    title={fill(t.dashMoveLater, { name })}
                    disabled={index === editing.length - 1}
                    onClick={() => setEditing((current) => moveCard(current, index, index + 1))}
                  >
                    ▶
                  </button>
                </div>
                {/* The card's own links and buttons rest while the layout is being arranged. */}
                <div className="card-inert" inert>
                  <CardFrame id={entry.id} content={inner} />
                </div>
              </div>
            );
          })}
        </div>
      ))}
      {asking ? (
        <ConfirmDialog
          title={t.dashCustomizeReset}
          safeLabel={t.goBack}
          onSafe={() => setAsking(false)}
          confirmLabel={t.dashResetYes}
          onConfirm={() => {
            setEditing(defaultLayout(spec));
            setAsking(false);
          }}
        >
          <p>{t.dashResetAsk}</p>
        </ConfirmDialog>
      ) : null}
    </div>
  );
}
