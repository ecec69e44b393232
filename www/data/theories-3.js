// Short entries, one line each: id|title|status|group|year|claim|official|comparison|links|encyclopedia title
(function (s) { s.split('\n').forEach(function (l) { var f = l.split('|'); var o = {noshelf: 1}; if (f[9]) o.wiki = f[9]; T(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], o); }); })(`midnight-climax|Operation Midnight Climax|p|gov|1954–65|The CIA drugged men in safe houses to study them.|MKUltra ran brothels in San Francisco and New York where unwitting clients were dosed with LSD.|Proven.|mkultra|MKUltra
operation-trust|Operation Trust|p|gov|1921–27|A Soviet fake resistance group lured exiles home.|The Soviet secret police ran a sham monarchist underground to trap émigrés and mislead Western spies.|Proven.|venona|Trust Operation
bloodstone|Operation Bloodstone|p|gov|1948–50|The US hired Nazi collaborators as Cold War agents.|Declassified records show the US recruited émigrés, some of them war criminals, for covert work.|Proven.|paperclip vatican-ratlines|Operation Bloodstone
washtub|Operation Washtub|p|gov|1951–59|Alaskans were readied to resist a Soviet invasion.|The FBI and the Air Force trained Alaskans as stay-behind agents and cached supplies; files were released in 2014.|Proven.|gladio|Operation Washtub
mlk-fbi|The FBI & Martin Luther King|p|gov|1963–68|The FBI wiretapped King and urged him to kill himself.|The Church Committee documented the wiretaps and the anonymous letter of 1964 that the FBI sent to King.|Proven.|cointelpro mlk|FBI–King suicide letter
mk-naomi|MKNAOMI|p|gov|1952–69|The CIA stored toxins and germ weapons for covert use.|The Church Committee found the CIA and the Army kept biological agents and toxins, some against a presidential order.|Proven.|mkultra sea-spray|MKNAOMI
ivy-bells|Operation Ivy Bells|p|gov|1971–81|US divers tapped a Soviet undersea cable.|The Navy tapped a cable in the Sea of Okhotsk until an NSA employee sold the secret to the Soviets; he was convicted in 1986.|Proven.|azorian|Operation Ivy Bells
brother-sam|The 1964 Brazil coup|p|gov|1964|Washington backed the coup against Brazil's president.|Declassified cables show the US readied Operation Brother Sam to support the plotters with fuel and arms.|Proven.|condor|1964 Brazilian coup d'état
chile-coup|The US & the Chilean coup|p|gov|1970–73|The CIA worked to topple Salvador Allende.|The Church Committee and released files document CIA efforts to block and undermine Allende before the 1973 coup.|Proven in its core.|condor brother-sam|1973 Chilean coup d'état
cyclone|Operation Cyclone|p|gov|1979–89|The CIA secretly armed Afghan mujahideen.|The CIA funded and supplied Afghan fighters through Pakistan against the Soviet occupation.|Proven.|cia-binladen|Operation Cyclone
zersetzung|Stasi Zersetzung|p|gov|1971–89|The Stasi secretly wrecked the lives of dissidents.|Stasi files opened after 1990 describe covert campaigns to break opponents psychologically.|Proven.|cointelpro gang-stalking|Zersetzung
tempora|GCHQ's Tempora|p|gov|2011–now|Britain taps the fibre-optic cables of the internet.|Documents leaked in 2013 described Tempora; a European court found parts of British bulk interception unlawful in 2021.|Proven.|nsa-prism five-eyes|Tempora
hoover-files|Hoover's secret files|p|gov|1924–72|J. Edgar Hoover kept secret files on the powerful.|The FBI director's "Official and Confidential" files on politicians and others are documented; many were destroyed after his death.|Proven.|cointelpro mlk-fbi|J. Edgar Hoover
st-circus|The CIA & the Tibetan resistance|p|gov|1957–72|The CIA trained and armed Tibetan guerrillas.|Declassified files confirm the CIA's Tibetan programme, which also paid a subsidy to the Dalai Lama's exile government.|Proven.|cyclone|CIA Tibetan program
project-camelot|Project Camelot|p|gov|1964–65|The US Army studied how to predict and prevent revolts.|The Army's social science project was exposed in Chile in 1965 and cancelled by the defence secretary.|Proven.|chile-coup|Project Camelot
merlin|Operation Merlin|p|gov|2000|The CIA gave Iran flawed nuclear weapon designs.|A former CIA officer was convicted in 2015 of leaking details of the operation to a reporter, confirming that it took place.|Proven.|iraq-wmd|Operation Merlin
air-america|Air America|p|gov|1950–76|A civilian airline was secretly owned by the CIA.|The CIA owned and ran Air America to supply covert wars in Laos and Vietnam.|Proven.|phoenix|Air America (airline)
mitrokhin|The Mitrokhin archive|p|gov|1972–84|A KGB archivist smuggled out its secret files.|Vasili Mitrokhin copied KGB records for years and defected to Britain in 1992; historians published them.|Proven.|venona operation-trust|Mitrokhin Archive
able-danger|Able Danger|o|gov|1999–2000|A Pentagon unit identified 9/11 hijackers in advance.|The Defense Department's inspector general found in 2006 no evidence that the unit had identified them.|Open.|911-lihop|Able Danger
five-eyes|Five Eyes swap spying|o|gov|1990s|Allies spy on each other's citizens to evade the law.|The alliance shares signals intelligence; members deny using it to get around domestic limits.|Open.|echelon|Five Eyes
fema-camps|FEMA camps|f|gov|1980s|Empty camps are ready to intern American citizens.|A 1984 readiness exercise planned detention in emergencies; no camps for citizens have been found.|False.|shadow-gov|FEMA camp conspiracy theory
lumumba|The killing of Lumumba|p|kill|1961|The West had Congo's first prime minister murdered.|Belgium acknowledged moral responsibility in 2002; the CIA had plotted to poison him before Katangan forces and Belgian officers killed him.|Proven.|castro-plots mk-naomi|Patrice Lumumba
trujillo|The killing of Trujillo|p|kill|1961|The CIA armed the men who killed Trujillo.|The Church Committee found the CIA had supplied weapons to Dominican dissidents who assassinated the dictator.|Proven.|castro-plots lumumba|Rafael Trujillo
litvinenko|The poisoning of Litvinenko|p|kill|2006|Russia murdered a defector with polonium in London.|A British inquiry concluded in 2016 that Russian agents poisoned him; the European Court of Human Rights held Russia responsible.|Proven.|markov|Poisoning of Alexander Litvinenko
markov|The umbrella murder|p|kill|1978|A dissident was killed with a poisoned umbrella.|Georgi Markov died after a ricin pellet was fired into his leg on a London bridge; the killer was never charged.|Proven that it was murder.|litvinenko|Georgi Markov
trotsky|The murder of Trotsky|p|kill|1940|Stalin had Leon Trotsky killed in Mexico.|Ramón Mercader, a Soviet agent, was convicted in Mexico of the murder; Soviet records confirm the order.|Proven.|stalin-death|Leon Trotsky
caesar|The murder of Caesar|p|kill|-44|Roman senators conspired to kill Julius Caesar.|Ancient sources agree that a group of senators stabbed him in 44 BC.|Proven.|lincoln|Assassination of Julius Caesar
franz-ferdinand|The Sarajevo plot|p|kill|1914|Serbian officers were behind the Sarajevo murder.|The Black Hand, led by Serbian intelligence officers, armed the young assassins; the gunman was convicted.|Proven.|lincoln|Assassination of Archduke Franz Ferdinand
mary-meyer|The murder of Mary Meyer|o|kill|1964|Kennedy's lover was killed by the CIA.|A man tried for her murder was acquitted; the case is unsolved.|Open.|jfk marilyn|Mary Pinchot Meyer
huey-long|The shooting of Huey Long|o|kill|1935|Long's own bodyguards fired the fatal shot.|The official account names a doctor who was shot dead at the scene.|Open.|kennedy-1960|Huey Long
poe-death|The death of Edgar Allan Poe|o|kill|1849|Poe was beaten and used in a voting fraud.|He was found delirious in Baltimore; the cause of death was never recorded.|Open.|kilgallen|Death of Edgar Allan Poe
hastings|The death of Michael Hastings|o|kill|2013|The journalist's car was hacked to crash.|Police found no foul play; the coroner found drugs in his blood.|Unproven.|gary-webb|Michael Hastings (journalist)
gareth-williams|The spy in the bag|o|kill|2010|A GCHQ officer found locked in a bag was murdered.|An inquest found he was probably killed unlawfully; police later said he most likely died by accident.|Open.|david-kelly|Death of Gareth Williams
rasputin|The British hand in Rasputin's death|o|kill|1916|British agents fired the shot that killed Rasputin.|Russian nobles confessed to the killing; a British role is argued from circumstantial accounts.|Open.|stalin-death|Grigori Rasputin
ron-brown|The crash of Ron Brown|o|kill|1996|The US commerce secretary's plane crash was murder.|The Air Force found pilot error and poor navigation aids in bad weather near Dubrovnik.|Unproven.|vince-foster|1996 Croatia USAF CT-43 crash
wellstone|The crash of Paul Wellstone|o|kill|2002|A senator's plane was brought down on purpose.|Federal safety investigators found the crew let the plane slow too much in icing conditions.|Unproven.|ron-brown|Paul Wellstone
aldo-moro|The murder of Aldo Moro|o|kill|1978|Parts of the state let Moro die.|The Red Brigades kidnapped and killed him; several parliamentary inquiries examined failures and hidden hands.|Open.|gladio bologna|Kidnapping of Aldo Moro
mattei|The death of Enrico Mattei|o|kill|1962|The oil chief's plane was bombed.|A later Italian investigation concluded that a bomb downed the plane; no culprit was found.|Open.|aldo-moro|Enrico Mattei
machel|The crash that killed Samora Machel|o|kill|1986|South Africa lured Mozambique's president to crash.|A South African board blamed the crew; others point to a false radio beacon.|Open.|hammarskjold|Mozambican Tupolev Tu-134 crash
haider|The death of Jörg Haider|o|kill|2008|The Austrian politician's crash was an assassination.|Investigators found he was drunk and driving far over the speed limit.|Unproven.|diana|Jörg Haider
glenn-miller|The loss of Glenn Miller|o|kill|1944|The bandleader was secretly killed, not lost at sea.|His plane vanished over the Channel in bad weather; it has never been found.|Open.|sikorski|Glenn Miller
hess-death|The death of Rudolf Hess|o|kill|1987|The last Spandau prisoner was murdered, not a suicide.|A British inquiry and the Allied authorities found that he hanged himself.|Unproven.|hitler-escape|Rudolf Hess
allende-death|Allende was murdered|f|kill|1973|Salvador Allende was shot by the coup's soldiers.|A forensic inquiry after his exhumation in 2011 confirmed that he shot himself.|False.|chile-coup|Death of Salvador Allende
zachary-taylor|Zachary Taylor was poisoned|f|kill|1850|The president died of arsenic, not of illness.|Tests of his remains in 1991 found no lethal arsenic.|False.|lincoln|Zachary Taylor
salieri|Salieri poisoned Mozart|f|kill|1791|A jealous rival poisoned Mozart.|Historians find no evidence; the story grew from rumours and a play.|False.|poe-death|Death of Wolfgang Amadeus Mozart
booth-escape|John Wilkes Booth escaped|f|kill|1865|Lincoln's killer escaped and lived for decades.|He was shot by soldiers in Virginia and identified by doctors and acquaintances.|False.|lincoln|John Wilkes Booth
hitler-escape|Hitler escaped to Argentina|f|kill|1945|Hitler fled Berlin and lived on in South America.|Witnesses and a study of his teeth in 2018 confirm he died in his bunker in 1945.|False.|vatican-ratlines|Conspiracy theories about Adolf Hitler's death
tut-murder|Tutankhamun was murdered|f|kill|-1323|A blow to the head killed the boy king.|CT scans in 2005 found no blow; damage came from embalmers and the 1920s excavation.|False.|ancient-aliens|Tutankhamun
ghost-army|The Ghost Army|p|flag|1944–45|Artists faked whole divisions to fool the Germans.|A secret US unit used inflatable tanks, sound effects and fake radio traffic; it was declassified in 1996.|Proven.|fortitude|Ghost Army
zinoviev|The Zinoviev letter|p|flag|1924|A forged letter was used to sway a British election.|A Foreign Office history of 1999 concluded the letter was a forgery, probably leaked by intelligence officers.|Proven.|operation-trust|Zinoviev letter
rainbow-warrior|The Rainbow Warrior bombing|p|flag|1985|France sank the Greenpeace ship in New Zealand.|French secret agents bombed the ship in Auckland; France admitted it and two agents were convicted.|Proven.|lavon|Sinking of the Rainbow Warrior
katyn|The Katyn cover-up|p|flag|1940|The Soviets, not the Nazis, massacred Polish officers.|The Soviet Union admitted in 1990 that its secret police murdered some 22,000 Poles.|Proven.|sikorski|Katyn massacre
niger-forgery|The Niger uranium forgery|p|flag|2002|Papers on Iraq buying uranium in Niger were fake.|The IAEA found in 2003 that the documents were crude forgeries.|Proven.|iraq-wmd|Niger uranium forgeries
gunpowder-setup|The Gunpowder Plot set-up|o|flag|1605|The government let the plot ripen to crush Catholics.|The conspirators confessed; historians debate what ministers knew in advance.|Open.|reichstag|Gunpowder Plot
kursk|The sinking of the Kursk|o|flag|2000|A collision with a US submarine sank the Kursk.|Russia's inquiry found a faulty torpedo exploded on board.|Unproven.|azorian|Kursk submarine disaster
hindenburg|The Hindenburg sabotage|o|flag|1937|A bomb destroyed the Hindenburg.|Investigators found leaking hydrogen ignited, probably by a static spark.|Unproven.|lusitania|Hindenburg disaster
kal007|Flight KAL 007|o|flag|1983|Survivors of the downed airliner were taken prisoner.|A Soviet fighter shot it down; an ICAO inquiry found the crew strayed off course.|Unproven.|mh17-ukraine|Korean Air Lines Flight 007
kitchener|The death of Lord Kitchener|o|flag|1916|German spies or traitors sank Kitchener's ship.|HMS Hampshire hit a mine laid by a German submarine.|Unproven.|lusitania|HMS Hampshire (1903)
susurluk|Turkey's Susurluk scandal|o|flag|1996|A car crash exposed a state-mafia death squad.|A police chief, a wanted gunman and a politician were in one car; parliament found ties but no full account.|Open.|deep-state gladio|Susurluk scandal
belgrano|The sinking of the Belgrano|o|flag|1982|Britain sank the cruiser to wreck a peace plan.|The ship was outside the exclusion zone and heading away; the government said it was still a threat.|Open.|lusitania|Sinking of ARA General Belgrano
bologna|The Bologna station bombing|o|flag|1980|Others than the convicted fascists did it.|Courts convicted neo-fascists and a lodge leader for misleading the inquiry; a Palestinian lead was rejected.|Open.|gladio|Bologna massacre
london-77|The 7/7 false flag|f|flag|2005|The London bombings were staged by the state.|The inquests found four suicide bombers killed 52 people.|False.|911-inside|7 July 2005 London bombings
boston-hoax|The Boston Marathon hoax|f|flag|2013|The bombing was staged with actors.|Three people died and hundreds were hurt; a bomber was convicted.|False.|sandy-hook|Boston Marathon bombing
port-arthur|The Port Arthur hoax|f|flag|1996|The massacre was staged to pass gun laws.|The gunman pleaded guilty to killing 35 people.|False.|sandy-hook|Port Arthur massacre
madrid-eta|ETA bombed Madrid's trains|f|flag|2004|Basque separatists carried out the 2004 bombings.|A Spanish court convicted members of an Islamist cell.|False.|london-77|2004 Madrid train bombings
parkland|The Parkland crisis actors|f|flag|2018|Student survivors of the shooting were paid actors.|The students were pupils of the school; platforms removed the claims.|False.|sandy-hook|Stoneman Douglas High School shooting
debeers|The De Beers diamond cartel|p|rule|1888–2000|One firm controlled the world's diamonds.|De Beers controlled most rough diamond supply for a century and paid to settle US price-fixing suits.|Proven.|phoebus lysine|De Beers
gm-streetcar|The streetcar conspiracy|p|rule|1936–50|Car makers bought up streetcars to kill them.|GM and partners were convicted in 1949 of conspiring to monopolise the sale of buses to the lines they owned.|Proven in part.|phoebus|General Motors streetcar conspiracy
panama-papers|The Panama Papers|p|rule|2016|The rich hide their wealth in secret shell firms.|Leaked files of a law firm exposed offshore companies of politicians and the wealthy worldwide.|Proven.|libor|Panama Papers
lockheed|The Lockheed bribes|p|rule|1950–76|An arms maker bribed foreign leaders to buy its planes.|A Senate inquiry in 1976 found Lockheed paid bribes in several countries; a Japanese prime minister was convicted.|Proven.|p2-lodge|Lockheed bribery scandals
lysine|The lysine cartel|p|rule|1992–95|Food firms met secretly to fix prices.|An FBI informant taped the meetings; Archer Daniels Midland pleaded guilty in 1996.|Proven.|libor|Lysine price-fixing conspiracy
round-table|The Round Table|o|rule|1909|A secret British society steers the Anglo world.|The Round Table movement published a journal and lobbied for imperial unity.|Unproven.|cfr bilderberg|Round Table movement
knights-malta|The Knights of Malta rule|o|rule|1048–now|A Catholic order secretly runs Western spies.|The order is a charity with observer status at the UN.|Unproven.|opus-dei|Sovereign Military Order of Malta
blackrock|BlackRock owns everything|o|rule|2020s|An asset manager secretly owns the world.|BlackRock manages clients' money in index funds; it does not own the companies outright.|Unproven.|great-reset|BlackRock
golden-billion|The golden billion|o|rule|1990s|The West plans to kill off all but a billion people.|A Russian theory of the 1990s with no documents behind it.|Unproven.|club-of-rome nwo|Golden billion
illuminati-cards|The Illuminati card game|o|rule|1995|A card game predicted 9/11 and other events.|The cards show generic disasters; matches are chosen after the fact.|Unproven.|illuminati 911-inside|Illuminati: New World Order
bis-control|The BIS rules money|o|rule|1930–now|A Swiss bank secretly runs the world's money.|The Bank for International Settlements is owned by central banks and publishes its accounts.|Unproven.|fed-cabal|Bank for International Settlements
black-nobility|The Black Nobility|o|rule|1990s|Old papal families secretly rule Europe.|The name refers to Roman families loyal to the pope after 1870.|Unproven.|vatican-archives|Black nobility
priory-sion|The Priory of Sion|f|rule|1956|An ancient order guards Jesus's bloodline.|Its founder admitted under oath in 1993 that the documents were invented.|False.|templar-treasure|Priory of Sion
lockstep|The Lockstep plan|f|rule|2010|A foundation report planned the pandemic.|The report was a set of future scenarios for discussion.|False.|event-201 great-reset|Rockefeller Foundation
event-201|Event 201 planned COVID|f|rule|2019|A pandemic exercise was a rehearsal of COVID.|The exercise modelled an imaginary coronavirus; its organisers said it predicted nothing.|False.|lab-leak|Event 201
larouche-queen|The Queen runs the drug trade|f|rule|1978|The British royal family runs the world's drugs.|The claim comes from a fringe political movement's book with no evidence.|False.|committee-300|Lyndon LaRouche
blood-libel|The blood libel|f|rule|1144|The myth said Jews murdered Christian children.|Popes and historians rejected it; it was used for centuries to incite massacres.|False. A hate myth, covered as history.|protocols|Blood libel
well-poisoning|The Black Death poisoners|f|rule|1348|The myth blamed Jews for poisoning wells.|The plague was caused by a bacterium; the pope condemned the accusation in 1348.|False. A hate myth, covered as history.|blood-libel|Black Death Jewish persecutions
adrenochrome|Adrenochrome harvesting|f|rule|2017|Elites drink a drug drawn from children.|Adrenochrome is a simple chemical made from adrenaline in laboratories.|False.|qanon pizzagate|Adrenochrome
banco-ambrosiano|Banco Ambrosiano|p|vat|1982|The Vatican Bank was tied to a fraudulent bank.|The Vatican Bank paid 224 million dollars to creditors in 1984, while denying blame.|Proven.|p2-lodge|Banco Ambrosiano
donation|The Donation of Constantine|p|vat|750s|The papacy's land claim rested on a forgery.|Lorenzo Valla proved in 1440 that the document was a forgery of the eighth century.|Proven.|malachy|Donation of Constantine
magdalene|The Magdalene laundries|p|vat|1765–1996|Church laundries held women as unpaid workers.|An Irish inquiry documented state referrals; Ireland apologised in 2013.|Proven.|catholic-abuse tuam|Magdalene laundries
tuam|The Tuam babies|p|vat|1925–61|Hundreds of children were buried in a home's tank.|An Irish commission confirmed in 2017 that children's remains lay in a sewage structure.|Proven.|catholic-abuse|Bon Secours Mother and Baby Home
calvi|The death of Roberto Calvi|o|vat|1982|God's banker was murdered, not a suicide.|He was found hanged under Blackfriars Bridge; a later inquest left it open and Italian courts acquitted those tried.|Open.|banco-ambrosiano|Roberto Calvi
opus-dei|Opus Dei's hidden power|o|vat|1928|A Catholic group secretly controls governments.|Opus Dei is a prelature of the Church; members have held office.|Unproven.|knights-malta|Opus Dei
pope-joan|Pope Joan|o|vat|850s|A woman once reigned as pope.|Historians find no contemporary record; the story appears in the 13th century.|Unproven.|vatican-archives|Pope Joan
ustase-gold|The Ustaše gold|o|vat|1945|The Vatican hid gold looted by Croatian fascists.|A US report of 1998 said gold went through Rome; the Vatican denied receiving it.|Open.|vatican-ratlines|Ustaše
shroud|The Shroud of Turin|f|vat|1350s|The shroud is the burial cloth of Jesus.|Radiocarbon dating in 1988 placed it between 1260 and 1390.|False as a relic of Jesus.|chronovisor|Shroud of Turin
chronovisor|The Chronovisor|f|vat|1972|The Vatican hides a machine that sees the past.|The only evidence was a photo later shown to be copied from a statue.|False.|vatican-archives|Chronovisor
cia-u2-ufo|U-2 flights & UFO sightings|p|ufo|1950s|The CIA let UFO reports cover its spy planes.|A CIA history of 1997 said many sightings were U-2 and A-12 flights kept secret.|Proven.|area-51 robertson-panel|Lockheed U-2
robertson-panel|The Robertson Panel|p|ufo|1953|The CIA set out to debunk UFO reports.|A CIA-sponsored panel recommended a public campaign to strip UFOs of their mystery.|Proven.|blue-book|Robertson Panel
dulce|The Dulce base|o|ufo|1979|Aliens run a base under a New Mexico mesa.|The claims come from a businessman's misread radio signals.|Unproven.|area-51|Dulce Base
shag-harbour|The Shag Harbour crash|o|ufo|1967|A UFO fell into the sea off Nova Scotia.|Canadian searches found nothing; the object is unidentified.|Open.|kecksburg|Shag Harbour UFO incident
tehran-ufo|The Tehran UFO chase|o|ufo|1976|Iranian jets met a UFO that jammed their systems.|A US intelligence report described the encounter; no cause was found.|Open.|tic-tac|1976 Tehran UFO incident
westall|The Westall UFO|o|ufo|1966|Hundreds of Australian pupils saw a craft land.|Researchers suggest a balloon; no official inquiry is known.|Open.|rendlesham|Westall UFO encounter
belgian-wave|The Belgian UFO wave|o|ufo|1989–90|Black triangles flew over Belgium.|Radar returns were inconclusive; the famous photo was admitted a hoax in 2011.|Open.|phoenix-lights|Belgian UFO wave
varginha|The Varginha creature|o|ufo|1996|A living alien was captured in Brazil.|Police said the witnesses saw a local man.|Unproven.|roswell|Varginha UFO incident
ariel-school|The Ariel School sighting|o|ufo|1994|Zimbabwean pupils saw a craft and beings.|Sceptics suggest shared imagination after a meteor sighting.|Open.|westall|Ariel School UFO incident
face-mars|The Face on Mars|f|ufo|1976|A giant face on Mars was built by aliens.|Sharper images from 1998 and 2001 show an eroded hill.|False.|ancient-aliens|Cydonia (Mars)
nazi-ufos|Nazi flying saucers|f|ufo|1950|The Nazis built flying saucers.|No such craft appears in German records; the stories came after the war.|False.|highjump ice-pyramids hitler-escape|Nazi UFOs
serpo|Project Serpo|f|ufo|2005|Twelve Americans went to an alien planet.|The tale came from anonymous emails without evidence.|False.|majestic-12|UFO conspiracy theories
nibiru|Nibiru|f|ufo|1995|A hidden planet will hit the Earth.|NASA says no such planet exists; every predicted date passed.|False.|moon-hoax|Nibiru cataclysm
sv40|Polio vaccine & SV40|p|med|1955–63|Polio vaccines carried a monkey virus.|Some doses were contaminated with the SV40 virus; studies found no clear rise in cancer.|Proven as to contamination.|cutter|SV40
thalidomide|The thalidomide scandal|p|med|1957–61|A sedative's maker ignored reports of birth defects.|Thousands of babies were harmed; the firm was tried in Germany and the case settled.|Proven.|vioxx|Thalidomide scandal
sea-spray|Operation Sea-Spray|p|med|1950|The Navy sprayed bacteria over San Francisco.|Military records released in 1977 show a bacterial aerosol was released to test germ warfare.|Proven.|operation-lac dugway|Operation Sea-Spray
sunshine|Project Sunshine|p|med|1953–56|Bodies were taken to test fallout in bones.|The Atomic Energy Commission gathered tissue, often without consent, to measure strontium-90.|Proven.|radiation-exp|Project Sunshine
holmesburg|The Holmesburg experiments|p|med|1951–74|Prison inmates were used for skin tests.|A doctor tested chemicals and drugs on hundreds of prisoners; Philadelphia apologised in 2022.|Proven.|radiation-exp edgewood|Holmesburg Prison
willowbrook|The Willowbrook experiments|p|med|1956–71|Disabled children were infected with hepatitis.|Researchers infected children at a state school to study the virus.|Proven.|tuskegee|Willowbrook State School
unit-731|Unit 731|p|med|1936–45|Japan ran germ experiments on prisoners.|Japanese army doctors killed thousands; the US granted immunity for the data.|Proven.|paperclip|Unit 731
henrietta-lacks|The HeLa cells|p|med|1951|A patient's cells were taken and sold without consent.|Her cancer cells were used worldwide; her family settled a lawsuit in 2023.|Proven.|tuskegee|Henrietta Lacks
ihs-sterilising|Sterilising Native American women|p|med|1970s|Government doctors sterilised women without consent.|A GAO report of 1976 found thousands of sterilisations with flawed consent.|Proven.|buck-bell|Indian Health Service
buck-bell|Forced sterilisation in America|p|med|1907–74|States sterilised the poor and disabled.|Over 60,000 people were sterilised under eugenic laws upheld by the Supreme Court in 1927.|Proven.|ihs-sterilising|Buck v. Bell
cutter|The Cutter incident|p|med|1955|A polio vaccine gave children polio.|Faulty batches from one maker caused thousands of infections.|Proven.|sv40|Cutter Laboratories
infected-blood|The infected blood scandal|p|med|1970–91|Patients got HIV and hepatitis from blood products.|A UK inquiry reported in 2024 that officials hid the risks.|Proven.|aids-denial|Infected Blood Inquiry
radium-girls|The Radium Girls|p|med|1917–28|Firms hid that radium paint was killing workers.|Women who painted watch dials sued and won a settlement in 1928.|Proven.|leaded-fuel|Radium Girls
big-sugar|Big Sugar & heart disease research|p|med|1965–67|The sugar lobby paid scientists to blame fat.|Papers published in 2016 showed the industry funded a review that played down sugar.|Proven.|big-tobacco|Sugar Association
leaded-fuel|The leaded petrol cover-up|p|med|1921–96|Industry hid the dangers of leaded fuel.|Makers funded research that denied harm for decades; lead was phased out.|Proven.|big-tobacco exxon-knew|Tetraethyllead
operation-lac|Operation LAC|p|med|1957–58|The Army sprayed chemicals over US cities.|The Army released zinc cadmium sulfide over towns to test dispersal.|Proven.|sea-spray|Operation LAC
porton-down|The Porton Down tests|p|med|1939–89|Servicemen were gassed in secret trials.|A 2004 inquest found a sarin death unlawful.|Proven.|edgewood mkultra|Porton Down
edgewood|The Edgewood experiments|p|med|1955–75|The Army tested nerve agents on soldiers.|About 7,000 soldiers were exposed to drugs and chemicals.|Proven.|mkultra operation-lac mk-naomi|Edgewood Arsenal human experiments
dugway|The Dugway sheep kill|p|med|1968|A nerve gas test killed thousands of sheep.|The Army denied it for years; records confirm the test.|Proven.|edgewood mk-naomi|Dugway sheep incident
plum-island|Lyme disease from Plum Island|o|med|1975|Lyme disease escaped from an animal lab.|The bacterium predates the lab; its origin is natural.|Unproven.|mk-naomi|Plum Island Animal Disease Center
guam-orange|Agent Orange on Guam|o|med|1960s|The military sprayed Agent Orange on Guam.|The Pentagon says a review found no record of it there.|Open.|gulf-war-illness|Agent Orange
mercury-fillings|Mercury fillings poison you|o|med|1980s|Dental amalgam causes chronic illness.|Agencies call amalgam safe for most people; some limit its use.|Unproven.|fluoridation|Dental amalgam controversy
glyphosate|Glyphosate & the cancer cover-up|o|med|2015|A weedkiller's cancer risk is hidden.|A WHO agency called it probably carcinogenic; regulators disagree.|Open.|big-tobacco|Glyphosate
aspartame|Aspartame causes cancer|o|med|1980s|The sweetener's dangers are covered up.|A WHO agency listed it as possibly carcinogenic in 2023; limits were kept.|Open.|big-sugar|Aspartame controversy
ivermectin|Ivermectin cures COVID|f|med|2020|A cheap cure was suppressed.|Large trials found no benefit against COVID-19.|False.|covid-microchips|Ivermectin during the COVID-19 pandemic
opv-aids|AIDS from a polio vaccine|f|med|1992|An oral polio vaccine started AIDS.|Vaccine stocks and genetic dating ruled it out.|False.|hiv-made|OPV AIDS hypothesis
died-suddenly|Died suddenly|f|med|2022|COVID vaccines cause mass sudden deaths.|Studies find no rise in sudden deaths from vaccination.|False.|covid-microchips|Died Suddenly (film)
ebola-lab|Ebola was made in a lab|f|med|2014|The Ebola virus was engineered.|The virus was found in 1976 and comes from animals.|False.|hiv-made|Ebola
flu-1918-vaccine|Vaccines caused the 1918 flu|f|med|1918|The Spanish flu was caused by vaccines.|An influenza virus caused it; no flu vaccine existed then.|False.|vaccine-autism|Spanish flu
indigo|Indigo children|o|mind|1970s|Gifted children with a blue aura are a new human stage.|No study supports it; it comes from a psychic's claims.|Unproven.|simulation|Indigo children
stuxnet|Stuxnet|p|tech|2010|A state cyberweapon wrecked Iran's centrifuges.|Experts found the worm; reporting tied it to the US and Israel.|Proven.|crypto-ag|Stuxnet
dual-ec|The NSA's crypto backdoor|p|tech|2006–13|The NSA planted a weakness in an encryption standard.|Leaked papers showed it; the standard was withdrawn.|Proven.|crypto-ag|Dual_EC_DRBG
batterygate|Apple's slowed iPhones|p|tech|2017|Apple slowed old iPhones in secret.|Apple admitted it and settled lawsuits.|Proven.|phoebus|Batterygate
dieselgate|Dieselgate|p|tech|2015|Volkswagen cheated emissions tests.|VW admitted software defeat devices and pleaded guilty in the US.|Proven.|leaded-fuel|Volkswagen emissions scandal
sony-rootkit|The Sony rootkit|p|tech|2005|Music CDs secretly installed spy software.|Sony BMG recalled the discs and settled with regulators.|Proven.|phones-listening|Sony BMG copy protection rootkit scandal
moscow-signal|The Moscow Signal|p|tech|1953–76|The Soviets beamed microwaves at the US embassy.|The State Department confirmed the signal; its health effects are disputed.|Proven.|havana|Moscow Signal
tracking-dots|Printer tracking dots|p|tech|2005|Colour printers add hidden codes to every page.|Researchers decoded the yellow dots; makers confirmed them.|Proven.|nsa-prism|Machine Identification Code
smart-meters|Smart meters spy on you|o|tech|2010s|Smart meters record private life for the state.|Meters record energy use; privacy rules govern the data.|Unproven.|phones-listening|Smart meter
bitcoin-nsa|The NSA made Bitcoin|o|tech|2008|Bitcoin was created by an intelligence agency.|Its creator is unknown; no evidence ties it to a state.|Unproven.|dual-ec|Satoshi Nakamoto
tiktok-spy|TikTok & Chinese spying|o|tech|2020|The app passes user data to Beijing.|The firm denies it; employees did track some reporters.|Open.|huawei|Restrictions on TikTok in the United States
nsakey|The NSAKEY|o|tech|1999|Windows held a secret key for the NSA.|Microsoft said the key was a backup of its own.|Unproven.|dual-ec|NSAKEY
ev1|Who killed the electric car?|o|tech|2003|Car makers crushed electric cars to protect oil.|GM said the EV1 did not sell; it recalled and scrapped them.|Open.|gm-streetcar|General Motors EV1
pogue-carb|The 200 mpg carburettor|o|tech|1930s|A super-efficient carburettor was suppressed.|No working model was ever shown to meet the claims.|Unproven.|free-energy|
maui-dew|Lasers started the Maui fires|f|tech|2023|A directed-energy weapon burned Lahaina.|Investigators traced the fire to power lines in high winds.|False.|haarp|2023 Hawaii wildfires
free-energy|Suppressed free energy|f|tech|1900s|Free-energy machines are kept from the public.|No device has produced more energy than it took in.|False.|tesla-papers|Free energy suppression conspiracy theory
infektion|Operation INFEKTION|p|media|1983–87|The KGB spread the tale that the US made AIDS.|Former Soviet officials confirmed the campaign.|Proven.|hiv-made mitrokhin|Operation INFEKTION
tv-generals|The Pentagon's TV analysts|p|media|2002–08|Retired generals on TV repeated Pentagon talking points.|The New York Times exposed the programme in 2008.|Proven.|mockingbird|Pentagon military analyst program
fb-emotion|Facebook's mood experiment|p|media|2012|Facebook altered feeds to change users' moods.|It published the study in 2014 and apologised.|Proven.|dead-internet phones-listening|Emotional contagion
ira-trolls|The Russian troll farm|p|media|2013–18|A Russian firm ran fake American accounts.|Senate reports documented the Internet Research Agency.|Proven.|russia-2016 infektion cambridge-data|Internet Research Agency
pentagon-films|The Pentagon & Hollywood|p|media|1927–now|The military shapes films it helps to make.|Its liaison office openly trades help for script changes.|Proven.|mockingbird|Military–entertainment complex
sinclair-scripts|Sinclair's scripted anchors|p|media|2018|Local news read the same script nationwide.|Sinclair admitted sending must-run segments to its stations.|Proven.|mockingbird|Sinclair Broadcast Group
disney-hidden|Disney's hidden images|o|media|1990s|Disney hides adult images in cartoons.|Disney recalled one film in 1999; most claims are not real.|Open.|subliminal|The Rescuers
bbc-wtc7|The BBC's early WTC 7 report|o|media|2001|The BBC announced WTC 7 fell before it did.|The BBC said it repeated a mistaken report in chaotic coverage.|Open.|wtc-demolition|7 World Trade Center
ulfkotte|Journalists on the CIA payroll|o|media|2014|German journalists write for the CIA.|A journalist's book alleged it; no proof was produced.|Unproven.|mockingbird|Udo Ulfkotte
lennon-fbi|The FBI & John Lennon|p|cel|1971–72|Nixon's government tried to deport Lennon.|FBI files released after a lawsuit show surveillance and a deportation push.|Proven.|cointelpro|The U.S. vs. John Lennon
chaplin-fbi|The FBI & Charlie Chaplin|p|cel|1952|The FBI drove Chaplin out of the US.|His re-entry permit was revoked; his FBI file ran to some 1,900 pages.|Proven.|hoover-files|Charlie Chaplin
hemingway-fbi|The FBI & Hemingway|p|cel|1961|The FBI was watching Hemingway.|His FBI file confirms years of surveillance.|Proven.|hoover-files|Ernest Hemingway
natalie-wood|The death of Natalie Wood|o|cel|1981|The actress's drowning was no accident.|The coroner changed the cause to undetermined in 2012.|Open.|marilyn|Natalie Wood
hendrix|Jimi Hendrix was murdered|o|cel|1970|Hendrix's manager had him killed.|The inquest gave an open verdict on his death by asphyxia.|Unproven.|cobain|Jimi Hendrix
morrison-alive|Jim Morrison is alive|f|cel|1971|The singer faked his death in Paris.|His death was recorded in Paris; he is buried there.|False.|elvis-alive|Jim Morrison
mj-alive|Michael Jackson is alive|f|cel|2009|The singer faked his death.|His death was certified; his doctor was convicted.|False.|elvis-alive|Death of Michael Jackson
marley-cia|The CIA gave Bob Marley cancer|f|cel|1981|The CIA gave Marley cancer.|He died of a melanoma found in 1977.|False.|cia-crack|Bob Marley
eminem-replaced|Eminem was replaced|f|cel|2006|The rapper died and has a double.|A fan theory without evidence.|False.|paul-dead|
disney-frozen|Walt Disney was frozen|f|cel|1966|Walt Disney's body was frozen.|He was cremated; records show it.|False.|elvis-alive|Walt Disney
kaufman-alive|Andy Kaufman faked his death|f|cel|1984|The comedian staged his death.|He died of lung cancer in Los Angeles.|False.|elvis-alive|Andy Kaufman
stevie-wonder|Stevie Wonder can see|f|cel|2010s|The singer only pretends to be blind.|He has been blind since infancy.|False.|paul-dead|Stevie Wonder
nic-cage-vampire|Nicolas Cage is a vampire|f|cel|2011|An 1870 photo shows Nicolas Cage.|The man in the photo is a stranger.|False.|avril-replaced|
lavender|The Lavender Scare & the purge of gay officials|p|pol|1947–75|The government purged gay employees.|Thousands lost jobs; the State Department apologised in 2017.|Proven.|hoover-files|Lavender scare
dreyfus|The Dreyfus affair|p|pol|1894–1906|The army framed a Jewish officer.|Dreyfus was cleared; the real spy had been protected.|Proven.|protocols|Dreyfus affair
cambridge-data|Facebook & Cambridge Analytica|p|pol|2014–18|A firm harvested Facebook data for campaigns.|Facebook was fined 5 billion dollars by US regulators.|Proven.|fb-emotion russia-2016|Facebook–Cambridge Analytica data scandal
teapot-dome|Teapot Dome|p|pol|1921–24|An official sold oil leases for bribes.|The interior secretary was convicted of bribery in 1929.|Proven.|watergate|Teapot Dome scandal
enemies-list|Nixon's enemies list|p|pol|1971|The White House targeted its critics.|Senate hearings published the list in 1973.|Proven.|watergate huston-plan|Nixon's Enemies List
abscam|Abscam|p|pol|1978–80|Congressmen took bribes from a fake sheikh.|An FBI sting led to convictions of six congressmen and a senator.|Proven.|watergate|Abscam
huston-plan|The Huston Plan|p|pol|1970|The White House planned illegal spying at home.|Nixon approved the plan, then withdrew it within days.|Proven.|cointelpro minaret chaos hoover-files|Huston Plan
pentagon-papers|The Pentagon Papers|p|pol|1971|Officials lied about the Vietnam War.|The leaked study showed decades of deception.|Proven.|tonkin watergate|Pentagon Papers
ohio-2004|The 2004 Ohio vote|o|pol|2004|The 2004 election was rigged in Ohio.|Recounts confirmed the result; long queues were documented.|Unproven.|stolen-2020|2004 United States election voting controversies
corrupt-bargain|The Corrupt Bargain|o|pol|1824|Adams bought the presidency with a cabinet post.|Henry Clay backed Adams and became secretary of state.|Open.|kennedy-1960|1824 United States presidential election
box-13|Box 13|o|pol|1948|Johnson's Senate race was stolen.|A late box of votes gave him the win; historians largely accept fraud.|Open.|kennedy-1960|Box 13 scandal
birther|Birtherism|f|pol|2008|Obama was born outside the US.|Hawaii's records and newspapers of 1961 confirm his birth.|False.|qanon|Barack Obama citizenship conspiracy theories
stolen-2020|The stolen 2020 election|f|pol|2020|Fraud stole the 2020 US election.|Courts, recounts and audits found no fraud that changed it.|False.|italygate|2020 United States presidential election
italygate|Italygate|f|pol|2020|Italian satellites flipped US votes.|No evidence; officials dismissed it.|False.|stolen-2020|Italygate
trump-wiretap|Wiretapping of Trump Tower|f|pol|2017|Obama had Trump Tower wiretapped.|The Justice Department found no evidence.|False.|steele-dossier|Trump Tower wiretapping allegations
illegal-votes|Millions of illegal votes|f|pol|2016|Millions voted illegally in 2016.|Studies found only a handful of cases.|False.|stolen-2020|Presidential Advisory Commission on Election Integrity
sharpiegate|Sharpiegate|f|pol|2020|Felt pens spoiled ballots in Arizona.|Arizona officials said such ballots were counted.|False.|stolen-2020|Sharpiegate
exxon-knew|Exxon & climate science|p|sci|1977–2003|Oil firms knew fossil fuels heat the planet.|Exxon's own scientists predicted warming accurately.|Proven.|climate-hoax|ExxonMobil climate change denial
lysenko|Lysenkoism|p|sci|1948–64|The Soviet state enforced false biology.|Geneticists were purged; crop failures followed.|Proven.|stalin-death|Lysenkoism
piltdown|Piltdown Man|p|sci|1912|A famous fossil was a planted fraud.|Tests in 1953 showed a human skull and an ape's jaw.|Proven.|giant-skeletons|Piltdown Man
bigfoot|Bigfoot|o|sci|1958|A giant ape lives in American forests.|No body or bones have been found.|Unproven.|loch-ness mothman|Bigfoot
loch-ness|The Loch Ness Monster|o|sci|1933|A large creature lives in Loch Ness.|The famous 1934 photo was a hoax; DNA surveys found eels.|Unproven.|bigfoot|Loch Ness Monster
bermuda|The Bermuda Triangle|o|sci|1964|Ships and planes vanish in a deadly zone.|Insurers find no higher losses there.|Unproven.|philadelphia|Bermuda Triangle
cloud-seeding|Cloud seeding caused floods|o|sci|2024|Seeding caused the Dubai floods.|Experts say a storm system caused the rain.|Unproven.|popeye|Cloud seeding
gmo|The GMO danger cover-up|o|sci|1990s|GM foods harm health, and it is hidden.|Scientific academies find approved GM foods safe to eat.|Unproven.|glyphosate|Genetically modified food controversies
neonics|Pesticides killing the bees|o|sci|2000s|Firms hid that their pesticides kill bees.|The EU banned outdoor use of three in 2018.|Open.|glyphosate|Neonicotinoid
mothman|The Mothman|o|sci|1966|A winged creature foretold a bridge collapse.|Witnesses may have seen a large owl.|Unproven.|men-in-black|Mothman
ozone-scam|The ozone hole scam|f|sci|1990s|The ozone hole was invented.|Satellites and ground stations measure it.|False.|climate-hoax|Ozone depletion
mermaids|Mermaids are real|f|sci|2012|Scientists hide proof of mermaids.|The proof came from a TV mockumentary.|False.|loch-ness|Mermaids: The Body Found
ice-pyramids|Pyramids in Antarctica|f|sci|2012|Ancient pyramids lie under the ice.|The shapes are natural peaks.|False.|highjump atlantis|Antarctica
clonaid|The first cloned baby|f|sci|2002|A sect cloned a human baby.|No proof was ever shown.|False.|indigo|Clonaid
birds-arent-real|Birds aren't real|f|sci|2017|Birds are government drones.|The movement's founder said it was satire.|False.|chemtrails|Birds Aren't Real
fukushima-sea|Fukushima killed the Pacific|f|sci|2011|Radiation wiped out sea life.|Levels found are far below harm.|False.|climate-hoax|Fukushima nuclear accident
wind-cancer|Wind turbines cause cancer|f|sci|2019|Wind farm noise causes cancer.|No study shows any link.|False.|5g-covid|Wind turbine syndrome
cern-doom|CERN will destroy the Earth|f|sci|2008|The collider will make a black hole.|Safety reviews found no danger.|False.|simulation|Safety of high-energy particle collision experiments
tunguska-tesla|Tesla caused Tunguska|f|sci|1908|Tesla's death ray flattened Siberia.|An exploding meteor did it.|False.|tesla-papers|Tunguska event
earhart|Amelia Earhart was captured|o|hist|1937|The Japanese took Earhart prisoner.|She vanished over the Pacific; no proof of capture exists.|Open.|glenn-miller|Amelia Earhart
roanoke|The lost colony of Roanoke|o|hist|1590|The colonists were killed or joined Native tribes.|They vanished; only the word Croatoan was found.|Open.|earhart|Roanoke Colony
princes-tower|The princes in the Tower|o|hist|1483|Richard III murdered his nephews.|They vanished in the Tower; the culprit is unknown.|Open.|iron-mask|Princes in the Tower
nazi-gold-train|The Nazi gold train|o|hist|1945|A train of Nazi gold lies buried in Poland.|A dig in 2016 found nothing.|Unproven.|amber-room|Nazi gold train
amber-room|The lost Amber Room|o|hist|1945|The looted Amber Room survives in hiding.|It vanished from Königsberg; it may have burned.|Open.|nazi-gold-train|Amber Room
oak-island|The Oak Island treasure|o|hist|1795|Treasure lies in the Money Pit.|Two centuries of digging have found little.|Unproven.|templar-treasure|Oak Island mystery
voynich|The Voynich manuscript|o|hist|1400s|The manuscript hides a secret or is a hoax.|Its vellum dates to the early 15th century.|Open.|shakespeare|Voynich manuscript
baghdad-battery|The Baghdad Battery|o|hist|250 BC|Ancient Iraqis made electric batteries.|Most scholars see storage jars.|Unproven.|ancient-aliens|Baghdad Battery
templar-treasure|The Templar treasure|o|hist|1307|The Knights Templar hid a great treasure.|The order was suppressed; no treasure has been found.|Unproven.|priory-sion vatican-archives|Knights Templar
iron-mask|The Man in the Iron Mask|o|hist|1669–1703|The masked prisoner was the king's twin.|His identity is unknown; the twin story is fiction.|Open.|princes-tower|Man in the Iron Mask
kaspar-hauser|Kaspar Hauser, a prince|o|hist|1828|The foundling was a stolen heir of Baden.|DNA tests disagree.|Open.|iron-mask|Kaspar Hauser
sphinx-erosion|The Sphinx water erosion|o|hist|1990s|Rain eroded the Sphinx, so it is older.|Egyptologists date it to about 2500 BC.|Unproven.|younger-dryas|Sphinx water erosion hypothesis
anastasia|Anastasia survived|f|hist|1918|The Tsar's daughter escaped the killing.|DNA tests in 2007 identified all the children.|False.|rasputin|Grand Duchess Anastasia Nikolaevna of Russia
kensington|The Kensington Runestone|f|hist|1898|Vikings carved a stone in Minnesota.|Runologists found its language modern.|False.|roanoke|Kensington Runestone
china-1421|China found America in 1421|f|hist|1421|A Chinese fleet mapped the world first.|Historians found no evidence.|False.|kensington|1421: The Year China Discovered the World
dropa|The Dropa stones|f|hist|1962|Alien discs were found in China.|No discs have ever been produced.|False.|ancient-aliens|Dropa stones
royal-ripper|The royal Ripper plot|f|hist|1888|Jack the Ripper was a royal cover-up.|The prince named was elsewhere on key dates.|False.|iron-mask|Jack the Ripper suspects
giant-skeletons|The Smithsonian giants|f|hist|2014|The Smithsonian hid giant skeletons.|The story came from a satire site.|False.|piltdown|Giant human skeletons
british-israel|British Israelism|f|hist|1840s|Britons descend from a lost tribe.|Genetics and history refute it.|False.|khazar|British Israelism
irish-slaves|The Irish slaves myth|f|hist|2000s|Irish servants were slaves like Africans.|Historians show indenture differed from chattel slavery.|False. A myth used to belittle slavery.|blood-libel|Irish slaves myth
dresden-toll|The Dresden death toll|f|hist|1945|Hundreds of thousands died at Dresden.|A commission counted up to 25,000 dead.|False.|holocaust-denial|Bombing of Dresden
philadelphia|The Philadelphia Experiment|f|hist|1943|The Navy made a warship invisible.|The Navy says no such test took place.|False.|montauk|Philadelphia Experiment
khazar|The Khazar myth|f|hist|1970s|Ashkenazi Jews are not Jews but Khazars.|Genetic studies refute it; it is used in hate propaganda.|False. A hate myth, covered as history.|protocols|Khazar hypothesis of Ashkenazi ancestry
new-chronology|The New Chronology|f|hist|1980s|Ancient history was invented.|Radiocarbon dating and astronomy refute it.|False.|phantom-time|New chronology (Fomenko)
mud-flood|The mud flood|f|hist|2016|A mud flood buried lost cities.|Basements and sunken floors have ordinary causes.|False.|tartaria|Pseudohistory
bosnian-pyramids|The Bosnian pyramids|f|hist|2005|Hills in Bosnia are ancient pyramids.|Geologists found natural formations.|False.|ancient-aliens|Bosnian pyramid claims`);
