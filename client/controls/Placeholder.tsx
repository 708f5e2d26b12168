// The place of a screen that a later version of the program brings: said plainly, calmly.
import { Glyph } from './icons';

export const ARRIVES_LATER = 'This part of Nivakha arrives in a later version.';

export function Placeholder({ title }: { title: string }) {
  return (
    <section className="card placeholder" aria-label={title}>
      <Glyph name="later" size={28} />
      <div>
        <h2>{title}</h2>
        <p>{ARRIVES_LATER}</p>
      </div>
    </section>
  );
}
