// The help page: a modal dialog with the topic's title under the upper-case label, the body, its
// sections (the one the user is in first, highlighted), an example box and the who-can line.
import { useId } from 'react';
import { fill, type TextTable } from '../text/catalogue';
import { type HelpBlock, type HelpTopic, helpBlocks, helpKeys, sectionsInOrder } from '../text/help';
import { Dialog } from './Dialog';
import { Glyph } from './icons';

function Blocks({ text }: { text: string }) {
  return (
    <>
      {helpBlocks(text).map((block: HelpBlock, i) =>
        block.kind === 'paragraph' ? (
          <p key={i}>{block.text}</p>
        ) : (
          <ul key={i}>
            {block.items.map((item, j) => (
              <li key={j}>{item}</li>
            ))}
          </ul>
        ),
      )}
    </>
  );
}

export function HelpDialog({
  t,
  topic,
  section,
  onClose,
}: {
  t: TextTable;
  topic: HelpTopic;
  section: string | null;
  onClose: () => void;
}) {
  const id = useId();
  const keys = helpKeys(topic);
  const sections = sectionsInOrder(topic, section ?? undefined);
  return (
    <Dialog labelledBy={`${id}-title`} className="help-dialog" onEscape={onClose} onBackdrop={onClose}>
      <header className="dialog-head">
        <span className="dialog-kicker">{t.helpLabel}</span>
        <h2 id={`${id}-title`}>{t[keys.title]}</h2>
      </header>
      <div className="dialog-body help-body">
        <Blocks text={t[keys.body]} />
        {sections.map((s) => (
          <section key={s.id} className={s.here ? 'help-section here' : 'help-section'}>
            <h3>
              {t[s.title]}
              {s.here && <span className="tag">{t.helpYouAreHere}</span>}
            </h3>
            <Blocks text={t[s.body]} />
          </section>
        ))}
        {keys.example && (
          <aside className="help-example">
            <h3>{t.helpExample}</h3>
            <Blocks text={t[keys.example]} />
          </aside>
        )}
        {keys.who && (
          <p className="help-who">
            <strong>{t.helpWhoCan}:</strong> {t[keys.who]}
          </p>
        )}
      </div>
      <footer className="dialog-foot">
        <button type="button" className="btn primary" data-autofocus onClick={onClose}>
          {t.closeDialog}
        </button>
      </footer>
    </Dialog>
  );
}

/** The header's and the gate screens' help button, labelled `helpFor` with the topic's title. */
export function HelpToolButton({
  t,
  topic,
  onOpen,
}: {
  t: TextTable;
  topic: HelpTopic;
  onOpen: (topic: HelpTopic) => void;
}) {
  const label = fill(t.helpFor, { title: t[helpKeys(topic).title] });
  return (
    <button type="button" className="tool" aria-label={label} title={label} onClick={() => onOpen(topic)}>
      <Glyph name="help" />
    </button>
  );
}

/** The small round "?" in a card's top right corner (visible while the card is hovered or focused). */
export function CardHelpButton({
  t,
  topic,
  onOpen,
}: {
  t: TextTable;
  topic: HelpTopic;
  onOpen: (topic: HelpTopic) => void;
}) {
  const label = fill(t.helpFor, { title: t[helpKeys(topic).title] });
  return (
    <button
      type="button"
      className="card-help"
      aria-label={label}
      title={label}
      onClick={() => onOpen(topic)}
    >
      ?
    </button>
  );
}
