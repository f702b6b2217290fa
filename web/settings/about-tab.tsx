import { Sparkles } from 'lucide-react';
import { MAKER_SITE_URL } from '../service-addresses';
import { SettingsCard } from './settings-card';
import { aboutTabTexts } from './settings-texts';

export function AboutTab() {
  return (
    <>
      <SettingsCard icon={Sparkles} title={aboutTabTexts.howTitle} subtitle={aboutTabTexts.howSubtitle}>
        <ol className="space-y-3">
          {aboutTabTexts.steps.map((step, i) => (
            <li key={step} className="flex items-start gap-3 text-sm">
              <span className="flex size-6 shrink-0 items-center justify-center rounded-full bg-primary/10 text-xs font-medium text-primary">
                {i + 1}
              </span>
              <span>{step}</span>
            </li>
          ))}
        </ol>
      </SettingsCard>
      <SettingsCard
        icon={Sparkles}
        title={
          <span className="flex flex-col gap-1">
            <span className="text-xs font-normal text-muted-foreground">{aboutTabTexts.createdBy}</span>
            <a href={MAKER_SITE_URL} target="_blank" rel="noopener noreferrer" className="text-primary hover:underline">
              {aboutTabTexts.maker}
            </a>
          </span>
        }
      />
    </>
  );
}
